// The filter element dialog: the limits of Done, the Linkwitz and Keele refusals, Cancel.
#include <cmath>
#include <string>

#include "design/dialog_numbers.h"
#include "design/filter_blocks.h"
#include "element_dialogs_fixture.h"
#include "platform/windows.h"

namespace {

// Each test starts from the same Butterworth low-pass, set in the working copy before the dialog
// opens. The values differ from those the tests type or choose, so a field that was left alone can
// be told from one that was stored.
class Filter_Dialog : public Element_Dialog_Test {
 protected:
  void SetUp() override {
    Element_Dialog_Test::SetUp();
    selected_element = Add_Element(ELEMENT_FILTER, 30, 30);
    Element_Params& p = P();
    p[P_FILTER_CONFIGURATION] = 1;  // Butterworth
    p[P_FILTER_TYPE] = 3;           // LP -24dB/oct
    p[P_FILTER_FREQUENCY] = 2500;
    p[P_FILTER_GAIN_DB] = -3;
    p[P_Q_R] = 0.7f;
    p[P_BYPASS] = 0;
  }
  // Looked up anew at each call, and it is the dialog's own target: the tests read what the dialog
  // wrote without any copying.
  Element_Params& P() { return work_channel->Params[selected_element]; }
  // Returns the dialog's result. A script that ends with the dialog still open gives IDCANCEL,
  // which the refused cases below count on.
  LResult Run_Filter(std::function<void(Window)> script) {
    return Run(enter_behringer_template, Enter_Behringer_Dialog_Proc, std::move(script));
  }
};

// Moving the caret from code does not notify the dialog, so the selection message is sent by hand.
// The caret has to be set first, because the handler reads it.
void Choose(Window dialog, int list_id, int entry) {
  Window list = Get_Dialog_Item(dialog, list_id);
  List_Set_Caret_Index(list, entry);
  Send_Message(dialog, MSG_COMMAND, Make_WParam(list_id, LIST_SELCHANGE),
               reinterpret_cast<LParam>(list));
}

TEST_F(Filter_Dialog, OpeningShowsTheElement) {
  P()[P_BYPASS] = 1;
  Run_Filter([](Window d) {
    Window configurations = Get_Dialog_Item(d, ID_FILTER_CONFIGURATION);
    Window types = Get_Dialog_Item(d, ID_FILTER_TYPE);
    ASSERT_EQ(List_Get_Count(configurations), FILTER_CONFIGURATION_COUNT);
    ASSERT_EQ(List_Get_Count(types), FILTER_TYPE_COUNT);
    EXPECT_EQ(List_Get_Text(configurations, 11), "Keele TWE");
    EXPECT_EQ(List_Get_Selection(configurations), 1);
    EXPECT_EQ(List_Get_Selection(types), 3);
    // The frequency is shown with one decimal, gain and Q/R with six. Done reads these texts back.
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_FILTER_FREQUENCY), "2500.0");
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_FILTER_GAIN), "-3.000000");
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_FILTER_Q_R), "0.700000");
    EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_FILTER_BYPASS), 1);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(modals.dialogs_shown.at(0), "EnterBehringer");
}

TEST_F(Filter_Dialog, DoneStoresWithinTheLimitsOrRefuses) {
  // A gain above 100 is cut to 100 while -150 stays, as there is no lower limit, and Q stops at
  // 1000. Linkwitz refuses type 2, an odd order, and takes type 3. A Keele R out of range is
  // replaced by 3.0 (wide) or 2.0 (narrow) and the dialog stays open; the ends 1.1 and 3.0 are
  // accepted.
  struct Case {
    int configuration, type;
    const char *frequency, *gain, *q_r;
    bool closes;
    float want_gain, want_q_r;
    const char* box;  // nullptr: none
  } cases[] = {
      {1, 3, "1000", "150", "0.7", true, 100, 0.7f, nullptr},
      {1, 3, "1000", "-150", "0.7", true, -150, 0.7f, nullptr},
      {3, 3, "1000", "6", "2000", true, 6, 1000, nullptr},
      {2, 2, "1000", "0", "1", false, 0, 1, "Option NOT Applicable To Linkwitz Filters"},
      {2, 3, "1000", "0", "1", true, 0, 1, nullptr},
      {9, 3, "1000", "0", "1.5", false, 0, 3,
       "Option NOT Applicable To Wide Keele Filters <2.0 - 4.0>, Setting R = 3.0"},
      {11, 3, "1000", "0", "1.05", false, 0, 2,
       "Option NOT Applicable To Narrow Keele Filters <1.1 -- 3.0>, Setting R = 2.0"},
      {11, 3, "1000", "0", "1.1", true, 0, 1.1f, nullptr},
      {11, 3, "1000", "0", "3.0", true, 0, 3, nullptr},
  };
  for (const Case& c : cases) {
    // The boxes pile up over all runs, so they are emptied to leave just those of this case.
    modals.boxes.clear();
    P()[P_FILTER_CONFIGURATION] = static_cast<float>(c.configuration);
    P()[P_FILTER_TYPE] = static_cast<float>(c.type);
    const LResult result = Run_Filter([&](Window d) {
      Type(d, ID_FILTER_FREQUENCY, c.frequency);
      Type(d, ID_FILTER_GAIN, c.gain);
      Type(d, ID_FILTER_Q_R, c.q_r);
      Press(d, IDOK);
      if (Still_Open(d) && c.configuration >= 8) {  // the Keele refusals show the new R
        EXPECT_EQ(Get_Dialog_Item_Text(d, ID_FILTER_Q_R), Format_Number("%f", c.want_q_r));
      }
    });
    const std::string what = std::to_string(c.configuration) + "/" + c.q_r;
    EXPECT_EQ(result, c.closes ? IDOK : IDCANCEL) << what;
    EXPECT_EQ(P()[P_FILTER_GAIN_DB], c.want_gain) << what;
    EXPECT_EQ(P()[P_Q_R], c.want_q_r) << what;
    // The frequency is stored even when the options are refused.
    EXPECT_EQ(P()[P_FILTER_FREQUENCY], 1000.0f) << what;
    if (c.box) {
      EXPECT_EQ(Box_Texts(), std::vector<std::string>{c.box}) << what;
    } else {
      EXPECT_TRUE(modals.boxes.empty()) << what;
    }
    // Puts back what the case stored; configuration and type are overwritten at the top of the
    // loop.
    P()[P_FILTER_GAIN_DB] = -3;
    P()[P_Q_R] = 0.7f;
    P()[P_FILTER_FREQUENCY] = 2500;
  }
}

TEST_F(Filter_Dialog, ValuesThatAreNoFiniteNumberOrNoFrequencyChangeNothing) {
  struct Case {
    int id;
    const char* typed;
  } cases[] = {{ID_FILTER_FREQUENCY, "0"},   {ID_FILTER_FREQUENCY, "-20"},
               {ID_FILTER_FREQUENCY, "nan"}, {ID_FILTER_FREQUENCY, "inf"},
               {ID_FILTER_GAIN, "inf"},      {ID_FILTER_GAIN, "-inf"},
               {ID_FILTER_Q_R, "nan"}};
  // Just one field gets a bad text, while the others keep the valid ones shown at opening. The
  // whole record is compared, so a bad Q/R must not let the fields read before it through. The
  // refusal shows one box and leaves the dialog open.
  for (const Case& c : cases) {
    modals.boxes.clear();
    const auto before = Snapshot();
    Run_Filter([&](Window d) {
      Type(d, c.id, c.typed);
      Press(d, IDOK);
      EXPECT_TRUE(Still_Open(d)) << c.typed;
    });
    EXPECT_TRUE(Unchanged_Since(before)) << c.typed;
    EXPECT_EQ(modals.boxes.size(), 1u) << c.typed;
  }
}

TEST_F(Filter_Dialog, CancelRestoresConfigurationTypeAndTheTextsOfTheLastRefusal) {
  const LResult result = Run_Filter([](Window d) {
    // Both choices go into the working copy at once, and so does the by-pass click. Cancel takes
    // back the first two only.
    Choose(d, ID_FILTER_CONFIGURATION, 2);  // Linkwitz
    Choose(d, ID_FILTER_TYPE, 0);           // odd order
    Press(d, ID_FILTER_BYPASS);
    Type(d, ID_FILTER_FREQUENCY, "800");
    Type(d, ID_FILTER_GAIN, "4");
    Press(d, IDOK);  // refused: 800 Hz and 4 dB are stored and remembered
    // This text never reaches Done, so Cancel falls back to the 800 Hz remembered at the refusal,
    // not to the 2500 Hz from the opening.
    Type(d, ID_FILTER_FREQUENCY, "900");
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(P()[P_FILTER_CONFIGURATION], 1.0f);
  EXPECT_EQ(P()[P_FILTER_TYPE], 3.0f);
  EXPECT_EQ(P()[P_FILTER_FREQUENCY], 800.0f);
  EXPECT_EQ(P()[P_FILTER_GAIN_DB], 4.0f);
  EXPECT_EQ(P()[P_BYPASS], 1.0f) << "by-pass is not restored";
}

TEST_F(Filter_Dialog, CancelPutsBackTheValuesNotTheRoundingOfTheirTexts) {
  // Neither value survives its text: one decimal cannot hold 2500.25, and 0.7071068 is shown as
  // 0.707107. Restoring from the texts would alter the record although nothing was accepted.
  P()[P_FILTER_FREQUENCY] = 2500.25f;
  P()[P_Q_R] = 0.7071068f;
  const auto before = Snapshot();
  Run_Filter([](Window d) {
    Type(d, ID_FILTER_FREQUENCY, "100");
    Press(d, IDCANCEL);
  });
  EXPECT_TRUE(Unchanged_Since(before));
}

TEST_F(Filter_Dialog, ListWithoutCaretLeavesTheField) {
  Run_Filter([](Window d) {
    Window list = Get_Dialog_Item(d, ID_FILTER_TYPE);
    List_Set_Selection(list, -1);
    // Without a caret the index is -1, which must not be stored as a filter type.
    List_Set_Caret_Index(list, -1);
    Send_Message(d, MSG_COMMAND, Make_WParam(ID_FILTER_TYPE, LIST_SELCHANGE),
                 reinterpret_cast<LParam>(list));
    // A valid choice afterwards shows that the dialog still works and that Done keeps the old type
    // beside the new configuration.
    Choose(d, ID_FILTER_CONFIGURATION, 7);
    Press(d, IDOK);
  });
  EXPECT_EQ(P()[P_FILTER_TYPE], 3.0f);
  EXPECT_EQ(P()[P_FILTER_CONFIGURATION], 7.0f);
}

}  // namespace
