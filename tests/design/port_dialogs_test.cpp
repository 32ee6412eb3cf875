// The input-port and output-port dialogs: what Done, Cancel and the live edits write into the
// element, and that every refusal leaves the element as it was.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "design/dialog_numbers.h"
#include "design/driver_element_load.h"
#include "platform/windows.h"
#include "records/record_text.h"
#include "element_dialogs_fixture.h"

namespace {

// ---- input port ---------------------------------------------------------------------------

class Input_Port_Dialog : public Element_Dialog_Test {
 protected:
  // The element must be added and selected before Port() is used, because that accessor looks the
  // parameter up through the selection. Port 5 is the starting value that refused or cancelled
  // edits are compared with.
  void SetUp() override {
    Element_Dialog_Test::SetUp();
    selected_element = Add_Element(ELEMENT_INPUT, 20, 30);
    Port() = 5;
    work_channel->Params[selected_element][P_INPUT_NODE] = 3;
  }
  // Returns a reference into the working channel, so tests use it to set the port as well as to
  // read what the dialog wrote.
  float& Port() { return work_channel->Params[selected_element][P_INPUT_PORT]; }
};

// The script passed to Run works on the open dialog, so edits can be checked before anything
// closes it.
TEST_F(Input_Port_Dialog, OpeningShowsThePortAndTheNode) {
  Run(enter_input_port_template, Enter_Input_Port_Dialog_Proc, [](Window d) {
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_PORT_EDIT), "5");
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_PORT_NODE), "[Node 3]");
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(modals.dialogs_shown.at(0), "EnterInputPort");
}

// The typed text is cut to a whole number before it is judged: "5.7" counts as 5 and leaves the
// port as it was. Zero, ten, negative values, NaN and infinity all get the same message and keep
// the dialog open.
TEST_F(Input_Port_Dialog, DoneAcceptsPortsOneToNineAndRefusesTheRest) {
  const char* range =
      "INPUT Port Is Out Of Range (1....9)\n\nPort 9 is a Phantom Port used for BBM";
  struct Case {
    const char* typed;
    bool closes;
    float port;
  } cases[] = {
      {"5", true, 5}, {"05", true, 5}, {"5.7", true, 5},  // the same whole number: unchanged
      {"9", true, 9}, {"1", true, 1},  {"10", false, 5},  {"0", false, 5},
      {"-3", false, 5}, {"nan", false, 5}, {"inf", false, 5}, {"12345", false, 5},
  };
  for (const Case& c : cases) {
    // Accepted cases leave 9 or 1 behind, so each case starts again from 5; otherwise the refusals
    // would be compared with the wrong port.
    Port() = 5;
    modals.boxes.clear();
    const LResult result = Run(enter_input_port_template, Enter_Input_Port_Dialog_Proc,
                               [&](Window d) {
                                 Type(d, ID_PORT_EDIT, c.typed);
                                 Press(d, IDOK);
                                 // Only a refused case gets inside. The edit must show the old
                                 // port again at once, while the dialog is still up, and the
                                 // element must not have taken the typed value even for a moment.
                                 if (Still_Open(d)) {
                                   EXPECT_EQ(Get_Dialog_Item_Text(d, ID_PORT_EDIT), "5") << c.typed;
                                   EXPECT_EQ(Port(), 5.0f) << c.typed;
                                 }
                               });
    // A refused Done leaves the dialog open when the script ends, and Run then reports IDCANCEL.
    // That result is how these tests recognise a dialog that stayed open.
    EXPECT_EQ(result, c.closes ? IDOK : IDCANCEL) << c.typed;
    EXPECT_EQ(Port(), c.port) << c.typed;
    if (c.closes) {
      EXPECT_TRUE(modals.boxes.empty()) << c.typed;
    } else {
      ASSERT_EQ(modals.boxes.size(), 1u) << c.typed;
      EXPECT_EQ(modals.boxes[0].text, range);
      EXPECT_EQ(modals.boxes[0].caption, "TQ Message");
    }
  }
}

TEST_F(Input_Port_Dialog, WarnsOfAPortUsedInChannelsOneToSixOnly) {
  Use_Channels({CHANNEL_RR, CHANNEL_SB2});
  const int rr_input = 3;
  // The test writes only the port parameters and adds no element to these channels itself. The
  // dialog warns about the first of them all the same.
  channel_records[CHANNEL_RR - 1]->Params[rr_input][P_INPUT_PORT] = 4;
  channel_records[CHANNEL_SB2 - 1]->Params[rr_input][P_INPUT_PORT] = 7;
  for (const char* typed : {"4", "7"}) {
    modals.boxes.clear();
    Run(enter_input_port_template, Enter_Input_Port_Dialog_Proc, [&](Window d) {
      Type(d, ID_PORT_EDIT, typed);
      Press(d, IDOK);
    });
    // The warning does not refuse the port: 4 is stored although another channel uses it.
    EXPECT_EQ(Port(), std::stof(typed));
    if (std::string(typed) == "4") {
      ASSERT_EQ(Box_Texts().size(), 1u);
      EXPECT_EQ(Box_Texts()[0], "WARNING! This INPUT Port Number Is Already Allocated");
    } else {
      EXPECT_TRUE(Box_Texts().empty()) << "channel 7 is not looked at";
    }
    Port() = 5;
  }
}

// A refused Done must not become the new restore point. The 12 is turned down, the 7 is never
// confirmed, and Cancel goes back to 5. The output dialog differs here for its gain, which a
// refused Done can make the value to restore.
TEST_F(Input_Port_Dialog, CancelRestoresThePortOfTheOpening) {
  const LResult result = Run(enter_input_port_template, Enter_Input_Port_Dialog_Proc,
                             [&](Window d) {
                               Type(d, ID_PORT_EDIT, "12");
                               Press(d, IDOK);  // refused, stays open
                               Type(d, ID_PORT_EDIT, "7");
                               Press(d, IDCANCEL);
                             });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(Port(), 5.0f);
}

// ---- output port --------------------------------------------------------------------------

class Output_Port_Dialog : public Element_Dialog_Test {
 protected:
  void SetUp() override {
    Element_Dialog_Test::SetUp();
    selected_element = Add_Element(ELEMENT_DRIVER, 100, 30);
    Element_Params& p = P();
    p[P_OUTPUT_PORT] = 3;
    p[P_OUTPUT_NODE] = 2;
    p[P_F1] = 20;
    p[P_F2] = 20000;
    p[P_CHANNEL_DELAY_MS] = 1.5f;
    p[P_CABS_DELAY_MS] = 0;
    // More digits than the edit can show, so any path that writes the displayed text back into the
    // element changes the value and is noticed.
    p[P_CHANNEL_GAIN_DB] = -123.456789f;
    p[P_PHASE_SIGN] = 1;
    p[P_PLOT_FLAG] = 1;
    Copy_Path("old.wfr");
    std::snprintf(work_channel->Driver_Titles[selected_element], DRIVER_TEXT_BYTES, "old");
    // The browse path is a global shared by all elements, so it is emptied to keep one test's
    // choice out of the next.
    driver_browse_path[0] = '\0';
    for (int k = 0; k < SPECTRUM_BINS; ++k) {
      // 0.25 and 0.5 differ from both other states a response can reach here: 2 and 0 after a
      // load, 1 and 0 after Clear. A test can therefore tell from one bin what happened.
      Response().re[k] = 0.25f;
      Response().im[k] = 0.5f;
    }
    Response().Driver_Efficiency = 88;
  }
  void TearDown() override {
    for (const std::string& f : files_) std::remove(f.c_str());
    // This remove deletes a directory only when it is empty, so the files have to go first. All of
    // them share one folder, so the first one's parent is enough.
    if (!files_.empty()) std::filesystem::remove(std::filesystem::path(files_.front()).parent_path());
    Element_Dialog_Test::TearDown();
  }
  Element_Params& P() { return work_channel->Params[selected_element]; }
  Driver_Response& Response() { return work_channel->Responses[selected_element]; }
  std::string Path() const { return work_channel->Driver_Paths[selected_element]; }
  std::string Title() const { return work_channel->Driver_Titles[selected_element]; }
  void Copy_Path(const char* path) {
    // The size limit cuts a path that is too long and still ends it with a zero, so the
    // neighbouring field is not overwritten.
    std::snprintf(work_channel->Driver_Paths[selected_element], DRIVER_TEXT_BYTES, "%s", path);
  }

  // A driver file of `size` bytes with the given settings, a flat response of magnitude 2.
  std::string Driver_File(const char* name, std::size_t size, int sampling, int buffer_size) {
    // Starts as zeros, so a file too short for a record consists of nothing else.
    std::vector<char> bytes(size, 0);
    // The record is laid over the buffer only when it fits. The file one byte too long still gets
    // valid contents, which leaves its size as the only ground for refusing it.
    if (size >= sizeof(Driver_Record)) {
      auto* r = reinterpret_cast<Driver_Record*>(bytes.data());
      r->dr.Sampling = sampling;
      r->dr.Buffer_Size = buffer_size;
      for (int k = 0; k < DRIVER_BINS; ++k) {
        r->Lin_HBT_Re[k] = 2.0f;
        r->Lin_HBT_Im[k] = 0.0f;
      }
      // The efficiency is stored in the file as text. The load test expects it back as the number
      // 91.5.
      std::snprintf(r->Efficiency, sizeof r->Efficiency, "91.5");
    }
    // A folder of this process's own: ctest runs the cases side by side, and the file names
    // (which become the drivers' titles) are the same in several of them.
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("tq-port-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before the dialog opens it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    files_.push_back(path);
    return path;
  }

  LResult Run_Output(std::function<void(Window)> script) {
    return Run(enter_output_port_template, Enter_Output_Port_Dialog_Proc, std::move(script));
  }

  std::vector<std::string> files_;
};

TEST_F(Output_Port_Dialog, OpeningShowsTheElement) {
  P()[P_CABS_DELAY_MS] = 12.25f;
  P()[P_PHASE_SIGN] = -1;
  Run_Output([](Window d) {
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_DRIVER_PATH), "old.wfr");
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_DRIVER_F1), "20.00");
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_DRIVER_F2), "20000.00");
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_PORT_EDIT), "3");
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_PORT_NODE), "[Node 2]");
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_DRIVER_DELAY), "1.500000");
    // The distance is the delay times 34.4: 1.5 ms gives 51.6 and 12.25 ms gives 421.4.
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_DRIVER_DELAY_DISTANCE), "51.6000");
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_DRIVER_CABS), "12.250000");
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_DRIVER_CABS_DISTANCE), "421.4000");
    // The text is cut and not rounded; rounding to four decimals would end in 4568.
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_DRIVER_GAIN), "-123.4567") << "cut to 9 characters";
    EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_DRIVER_PLOT), 1);
    EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_DRIVER_REVERSE), 1);
    Press(d, IDCANCEL);
  });
}

// Cancel treats the fields differently. The port returns to its value at opening, while the two
// toggles and the path keep what was written live. Anyone adding a field has to decide which group
// it belongs to.
TEST_F(Output_Port_Dialog, LiveEditsWriteAtOnceAndCancelKeepsTheToggles) {
  const LResult result = Run_Output([&](Window d) {
    Type(d, ID_DRIVER_DELAY, "2");
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_DRIVER_DELAY_DISTANCE), "68.8000");
    Type(d, ID_DRIVER_CABS, "0.5");
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_DRIVER_CABS_DISTANCE), "17.2000");
    Type(d, ID_PORT_EDIT, "7");
    EXPECT_EQ(P()[P_OUTPUT_PORT], 7.0f);
    Type(d, ID_PORT_EDIT, "nan");
    EXPECT_EQ(P()[P_OUTPUT_PORT], 7.0f) << "a port that is no number is not taken";
    Type(d, ID_DRIVER_PATH, "typed.wfr");
    EXPECT_EQ(Path(), "typed.wfr");
    Press(d, ID_DRIVER_PLOT);
    EXPECT_EQ(P()[P_PLOT_FLAG], 0.0f);
    EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_DRIVER_PLOT), 0);
    Press(d, ID_DRIVER_REVERSE);
    EXPECT_EQ(P()[P_PHASE_SIGN], -1.0f);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(P()[P_OUTPUT_PORT], 3.0f) << "the port of the opening";
  EXPECT_EQ(P()[P_PHASE_SIGN], -1.0f) << "toggles are not undone";
  EXPECT_EQ(P()[P_PLOT_FLAG], 0.0f);
  EXPECT_EQ(Path(), "typed.wfr") << "an edited path is not undone";
}

TEST_F(Output_Port_Dialog, PathEditIsIgnoredWithoutAPort) {
  // Port 0 counts as no port. The path typed below is then not written to the element, unlike in
  // the test above, where port 3 is set.
  P()[P_OUTPUT_PORT] = 0;
  Run_Output([](Window d) {
    Type(d, ID_DRIVER_PATH, "typed.wfr");
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(Path(), "old.wfr");
}

TEST_F(Output_Port_Dialog, RefusedDriverLoadsLeaveTheElementAsItWas) {
  // The rows follow the conditions on a driver file: its size, its sampling index, its buffer size
  // index, and whether it opens at all. The rate and block files have the right size and one wrong
  // setting each, so each reaches its own message.
  struct Case {
    const char* name;
    std::size_t size;
    int sampling, buffer_size;
    const char* text;
    const char* caption;
  } cases[] = {
      {"short.wfr", 1000, 1, 0, "This File Is Not Recognized As TQ9 File", "TQ Message"},
      {"long.wfr", DRIVER_FILE_SIZE + 1, 1, 0, "This File Is Not Recognized As TQ9 File",
       "TQ Message"},
      {"rate.wfr", DRIVER_FILE_SIZE, 0, 0,
       "TQ_Driver_Data->dr.Sampling = 0, pr_file->TQ_Sampling = 1 ",
       "This File Was Sampled at Different Frequency"},
      {"block.wfr", DRIVER_FILE_SIZE, 1, 2, "TQ_Driver_Data->dr.Buffer_Size = 2, TQ_Buffer_Size = 0 ",
       "This File Has Different Buffer Size"},
      {nullptr, 0, 0, 0, "Unable to Open This Driver File", "TQ Message"},
  };
  for (const Case& c : cases) {
    // A null name stands for a file that is not there: nothing is created and the path just points
    // at a missing name.
    const std::string path =
        c.name ? Driver_File(c.name, c.size, c.sampling, c.buffer_size)
               : ::testing::TempDir() + "missing.wfr";
    modals.boxes.clear();
    // Supplies the answer that the file selection will give when the script presses Browse.
    modals.open_answers.push_back(path);
    const auto before = Snapshot();
    Run_Output([&](Window d) {
      Press(d, ID_DRIVER_BROWSE);
      EXPECT_EQ(Get_Dialog_Item_Text(d, ID_DRIVER_PATH), "old.wfr") << path;
    });
    // The script never presses Cancel, so an unchanged element shows that the refused load itself
    // wrote nothing, and not that Cancel put things back.
    EXPECT_TRUE(Unchanged_Since(before)) << path;
    ASSERT_EQ(modals.boxes.size(), 1u) << path;
    EXPECT_EQ(modals.boxes[0].text, c.text);
    EXPECT_EQ(modals.boxes[0].caption, c.caption);
  }
}

TEST_F(Output_Port_Dialog, BrowseNeedsAnOutputPort) {
  P()[P_OUTPUT_PORT] = 0;
  Run_Output([](Window d) { Press(d, ID_DRIVER_BROWSE); });
  // The port is checked before the file selection opens, so with port 0 the user gets the message
  // without being asked for a file.
  EXPECT_TRUE(modals.open_requests.empty());
  EXPECT_EQ(Box_Texts(), std::vector<std::string>{"OUTPUT Port Is Out Of Range (1.....16)"});
}

TEST_F(Output_Port_Dialog, LoadedDriverBuildsItsCorrectionOnDone) {
  const std::string path = Driver_File("good.wfr", DRIVER_FILE_SIZE, 1, 0);
  modals.open_answers.push_back(path);
  const LResult result = Run_Output([&](Window d) {
    Press(d, ID_DRIVER_BROWSE);
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_DRIVER_PATH), path);
    Press(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(modals.open_requests.size(), 1u);
  EXPECT_EQ(modals.open_requests[0].filter.at(0).second, "*.wfr;*.uba;*.mrd;*.twe;*.stw");
  EXPECT_TRUE(modals.boxes.empty());
  EXPECT_EQ(Response().re[1000], 2.0f);
  EXPECT_EQ(Response().im[1000], 0.0f);
  EXPECT_FLOAT_EQ(Response().Driver_Efficiency, 91.5f);
  EXPECT_EQ(Path(), path);
  // The title is the file name without its folder, while the element's path and the browse path
  // keep it in full.
  EXPECT_EQ(Title(), "good.wfr");
  EXPECT_EQ(std::string(driver_browse_path), path);
  // Magnitude 2 with no phase: the correction is 0.5 where the integral reaches (16 N bins),
  // 1 beyond.
  const float* correction = work_channel->Correction_Spectra[selected_element];
  // The spectrum holds real and imaginary parts in turn, so bin 100 is at 200 and 201. The
  // correction is the inverse of the response: 1 / 2 = 0.5, with no imaginary part.
  EXPECT_NEAR(correction[2 * 100], 0.5f, 1e-4f);
  EXPECT_NEAR(correction[2 * 100 + 1], 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(correction[2 * 9000], 1.0f);
}

// Done starts the correction on worker threads and the dialog stays responsive until its
// timer has taken the result; Cancel meanwhile stops it and leaves the correction as it was.
TEST_F(Output_Port_Dialog, CancelWhileTheCorrectionIsBuiltLeavesItAsItWas) {
  const std::string path = Driver_File("good.wfr", DRIVER_FILE_SIZE, 1, 0);
  modals.open_answers.push_back(path);
  const float* correction = work_channel->Correction_Spectra[selected_element];
  std::vector<float> before;
  const LResult result = Run_Output([&](Window d) {
    Press(d, ID_DRIVER_BROWSE);
    // Copied after Browse and before Done, so it holds the correction as the load left it. Each
    // bin takes two floats.
    before.assign(correction, correction + 2 * SPECTRUM_BINS);
    Click_Button(Get_Dialog_Item(d, IDOK));
    EXPECT_TRUE(Still_Open(d));
    EXPECT_TRUE(Driver_Correction_Running());
    Click_Button(Get_Dialog_Item(d, ID_DRIVER_CLEAR));  // ignored while the correction is built
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_DRIVER_PATH), path);
    Press(d, IDCANCEL);
    // No worker may outlive Cancel, because one still running could write into the channel after
    // the comparison below.
    EXPECT_FALSE(Driver_Correction_Running());
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), correction));
}

TEST_F(Output_Port_Dialog, ClearForgetsTheDriver) {
  // A path from elsewhere, not this element's own. Clear empties the shared browse path whatever
  // it holds.
  Copy_Text_Field(driver_browse_path, "elsewhere.wfr");
  Run_Output([](Window d) {
    Press(d, ID_DRIVER_CLEAR);
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_DRIVER_PATH), "");
    Press(d, IDCANCEL);
  });
  // Clear puts a neutral response of 1 with no imaginary part in place of the 0.25 and 0.5, and
  // makes the correction 1 as well. The efficiency stays at 88, and the Cancel that follows brings
  // nothing back.
  EXPECT_EQ(Response().re[77], 1.0f);
  EXPECT_EQ(Response().im[77], 0.0f);
  EXPECT_EQ(Response().Driver_Efficiency, 88.0f);
  EXPECT_EQ(work_channel->Correction_Spectra[selected_element][2 * 77], 1.0f);
  EXPECT_EQ(Path(), "");
  EXPECT_EQ(Title(), "");
  EXPECT_EQ(driver_browse_path[0], '\0');
}

TEST_F(Output_Port_Dialog, DoneLeavesThePathToBrowseEditAndClear) {
  // The global remembers a file chosen for another element. Done must not copy it into this one.
  Copy_Text_Field(driver_browse_path, "another-element.wfr");
  Run_Output([](Window d) { Press(d, IDOK); });
  EXPECT_EQ(Path(), "old.wfr");
}

TEST_F(Output_Port_Dialog, DoneRefusesWhatItCannotTake) {
  struct Case {
    int id;
    const char* typed;
    const char* box;
  } cases[] = {
      {ID_DRIVER_GAIN, "nan", "Channel Gain Is Not A Number"},
      {ID_DRIVER_DELAY, "inf", "Channel Delay Is Not A Number"},
      {ID_DRIVER_CABS, "-inf", "CABS Delay Is Not A Number"},
      {ID_PORT_EDIT, "17", "OUTPUT Port Is Out Of Range (1.....16)"},
      {ID_PORT_EDIT, "nan", "OUTPUT Port Is Out Of Range (1.....16)"},
  };
  for (const Case& c : cases) {
    modals.boxes.clear();
    const auto before = Snapshot();
    Run_Output([&](Window d) {
      Type(d, c.id, c.typed);
      Press(d, IDOK);
      EXPECT_TRUE(Still_Open(d)) << c.typed;
    });
    // A refused gain or delay must leave the whole element untouched. For a refused port only the
    // port itself is compared, in the next check.
    if (c.id != ID_PORT_EDIT) {
      EXPECT_TRUE(Unchanged_Since(before)) << c.box;
    }
    EXPECT_EQ(P()[P_OUTPUT_PORT], 3.0f) << c.box;
    ASSERT_FALSE(modals.boxes.empty());
    EXPECT_EQ(modals.boxes.back().text, c.box);
  }
}

// The two edges are reset differently. F1 moves to the nearer end, so 5 becomes 10 and 50000
// becomes 40000, and NaN becomes 10. F2 goes to 40000 in each refused case, even when it was too
// low, as with 5.
TEST_F(Output_Port_Dialog, BandOutsideTenToFortyThousandIsReset) {
  struct Case {
    const char *f1, *f2;
    float want_f1, want_f2;
  } cases[] = {{"5", "20000", 10, 20000}, {"100", "5", 100, 40000},
               {"50000", "90000", 40000, 40000}, {"nan", "inf", 10, 40000}};
  for (const Case& c : cases) {
    modals.boxes.clear();
    Run_Output([&](Window d) {
      Type(d, ID_DRIVER_F1, c.f1);
      Type(d, ID_DRIVER_F2, c.f2);
      Press(d, IDOK);
      EXPECT_TRUE(Still_Open(d));
      EXPECT_EQ(Get_Dialog_Item_Text(d, ID_DRIVER_F1), Format_Number("%.2f", c.want_f1));
    });
    // The script ends without Cancel, so the reset band is still in the element. When Cancel is
    // pressed after such a refusal, the band of the opening returns, as a later test shows.
    EXPECT_EQ(P()[P_F1], c.want_f1) << c.f1;
    EXPECT_EQ(P()[P_F2], c.want_f2) << c.f2;
    EXPECT_EQ(Box_Texts(),
              std::vector<std::string>{"EQ Band Is Out Of Range, And Is Being Reset To: 10....40000Hz"});
  }
}

TEST_F(Output_Port_Dialog, CabsDelayLimitFollowsRateAndBlockSize) {
  // The index is the block size setting, not a size in samples. Pairs with no limit of their own,
  // such as 44100 with index 3 or the rate 22050, answer 0.
  struct Case {
    int rate, index;
    float limit;
  } cases[] = {{44100, 0, 44}, {44100, 2, 176}, {44100, 3, 0}, {48000, 0, 41},
               {48000, 1, 84}, {96000, 0, 0},   {96000, 3, 168}, {22050, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(Maximum_CABS_Delay(c.rate, c.index).max_ms, c.limit);
  EXPECT_STREQ(Maximum_CABS_Delay(48000, 0).text, "WARNING! Maximum Delay is 41.0ms");

  // At 48 kHz and the smallest block 41.5 ms is too long; at the largest anything goes.
  for (int index : {0, 3}) {
    // Lives for one pass of the loop, so each block size applies to a single dialog run.
    Scoped_Global<int> buffer(TQ_Buffer_Size, index);
    modals.boxes.clear();
    const LResult result = Run_Output([](Window d) {
      Type(d, ID_DRIVER_CABS, "41.5");
      Press(d, IDOK);
    });
    EXPECT_EQ(P()[P_CABS_DELAY_MS], 41.5f) << "stored even when the dialog stays open";
    if (index == 0) {
      EXPECT_EQ(result, IDCANCEL) << "stayed open";
      EXPECT_EQ(Box_Texts(), std::vector<std::string>{"WARNING! Maximum Delay is 41.0ms"});
    } else {
      EXPECT_EQ(result, IDOK);
    }
  }
}

// A refused Done moves the restore point for the gain but not for the band. The 6 was stored by
// that Done, so Cancel drops the later 9 and returns to 6. F1 goes back to 20 and not to the reset
// value of 10, and the delay typed afterwards returns to 1.5.
TEST_F(Output_Port_Dialog, CancelRestoresTheOpeningOrTheTextsOfARefusedDone) {
  const LResult result = Run_Output([](Window d) {
    Type(d, ID_DRIVER_GAIN, "6");
    Type(d, ID_DRIVER_F1, "5");
    Press(d, IDOK);  // band refused: gain 6 is stored and remembered
    Type(d, ID_DRIVER_GAIN, "9");
    Type(d, ID_DRIVER_DELAY, "3");
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(P()[P_CHANNEL_GAIN_DB], 6.0f);
  EXPECT_EQ(P()[P_CHANNEL_DELAY_MS], 1.5f);
  EXPECT_EQ(P()[P_F1], 20.0f);
  EXPECT_EQ(P()[P_F2], 20000.0f);
}

TEST_F(Output_Port_Dialog, CancelPutsBackTheValuesNotTheRoundingOfTheirTexts) {
  // The edit shows six decimals, 1.234568, which reads back as a different float. Cancel must
  // therefore restore saved values and not parse the texts.
  P()[P_CHANNEL_DELAY_MS] = 1.23456789f;
  P()[P_OUTPUT_PORT] = 3.5f;
  const auto before = Snapshot();
  Run_Output([](Window d) {
    Type(d, ID_DRIVER_GAIN, "1");
    Press(d, IDCANCEL);
  });
  EXPECT_TRUE(Unchanged_Since(before));
}

// IDOK alone does not prove that the edits were taken: the close box returns it too, with the
// typed gain of 6 never stored. It also shows that the gain, unlike the port, is not written while
// typing.
TEST_F(Output_Port_Dialog, CloseBoxEndsWithOkWithoutReadingTheEdits) {
  const LResult result = Run_Output([](Window d) {
    Type(d, ID_DRIVER_GAIN, "6");
    Send_Message(d, MSG_CLOSE, 0, 0);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(P()[P_CHANNEL_GAIN_DB], -123.456789f);
}

}  // namespace
