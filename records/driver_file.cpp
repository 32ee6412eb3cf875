/*
 * Moves the driver record between memory, disk and the diffraction model. Opening runs from the
 * dialog to Load_Driver_File, which has a scratch image sanitised and copied over TQ_Driver_Data,
 * then unpacks its baffle snapshot. Saving runs the other way: plot range, calibration curves and
 * snapshot are gathered from globals into the record before its bytes are written. Since the file
 * is a raw memory image, numbers used as indexes or loop counts are clamped on the way in.
 */
#include "records/driver_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "records/record_file_dialog.h"
#include "records/record_settings.h"
#include "records/record_text.h"
#include "records/record_transfer.h"
#include "records/safe_file_io.h"
#include "records/shared_buffers.h"
#include "records/diffraction_record.h"

File_Dialog_Request driver_file_dialog;

namespace {

constexpr const char* kNotRecognized = "This Driver File is NOT Recognized";

// Truncation toward zero that is defined for every float: non-finite values give 0 and the
// result is held inside [lo, hi].
std::int32_t Truncate_Into(float v, std::int32_t lo, std::int32_t hi) {
  // Zero itself is clamped, so the result stays in range even when lo is above 0.
  if (!std::isfinite(v)) return std::clamp<std::int32_t>(0, lo, hi);
  const float t = std::trunc(v);
  // The limits are compared as floats before the cast, because casting a float beyond the int
  // range is undefined. INT_MAX rounds up to 2147483648 as a float, and >= catches that value too.
  // With limits 0 and 101, 80.9 gives 80 and 250.7 gives 101.
  if (t <= static_cast<float>(lo)) return lo;
  if (t >= static_cast<float>(hi)) return hi;
  return static_cast<std::int32_t>(t);
}

// Written as a subtraction because 2147483648 does not fit a 32-bit int literal.
constexpr std::int32_t kIntMin = -2147483647 - 1;
constexpr std::int32_t kIntMax = 2147483647;

// N is deduced from both the fields and the list, so a list with too few or too many texts does
// not compile.
template <std::size_t N>
void Copy_Texts(char (&fields)[N][DRIVER_TEXT_SIZE], const char* const (&texts)[N]) {
  for (std::size_t i = 0; i < N; ++i) Copy_Text_Field(fields[i], texts[i]);
}

// As with Copy_Texts, a value list of the wrong length is a compile error.
template <std::size_t N>
void Set_Ints(std::int32_t (&ints)[N], const std::int32_t (&values)[N]) {
  std::copy(std::begin(values), std::end(values), std::begin(ints));
}

}  // namespace

void Init_Driver_File_Dialog(Window owner) {
  // Starting from a fresh request drops whatever an earlier dialog left in it.
  driver_file_dialog = File_Dialog_Request{};
  driver_file_dialog.owner = owner;
  driver_file_dialog.filter = {
      {"Woofer Files (*.WFR)", "*.wfr"},
      {"UpperBass Files (*.UBA)", "*.uba"},
      {"Midrange Files (*.MRD)", "*.mrd"},
      {"Tweeter Files (*.TWE)", "*.twe"},
      {"S/Tweeter Files (*.STW)", "*.stw"},
      {"All Drivers (*.WFR;*.UBA;*.MRD;*.TWE;*.STW;)", "*.wfr;*.uba;*.mrd;*.twe;*.stw;"},
  };
  // No fixed default extension: the driver kind is the user's choice. A bare name takes the
  // extension of the kind chosen in the save dialog, so that the open dialog lists it again.
  driver_file_dialog.default_extension = "";
  driver_file_dialog.extension_from_filter = true;
}

// The dialog description must have been filled by Init_Driver_File_Dialog; this call only adds the
// buffers, the direction and the loader to run on the chosen path.
int Open_Driver_File(Window owner, char* file_buffer, char* title_buffer) {
  return Run_Record_File_Command(driver_file_dialog, owner, /*save=*/false, file_buffer,
                                 title_buffer, &Load_Driver_File);
}

int Save_Driver_File_As(Window owner, char* file_buffer, char* title_buffer) {
  return Run_Record_File_Command(driver_file_dialog, owner, /*save=*/true, file_buffer,
                                 title_buffer, &Store_Driver_File);
}

int Read_Driver_Image(Window owner, const char* path, Driver_Record& record) {
  const auto copy_in = [&record](void* scratch) {
    // Sanitising happens in the scratch copy, so the target record never holds an out-of-range
    // index, not even briefly.
    Sanitise_Driver_Record(*static_cast<Driver_Record*>(scratch));
    // DRIVER_FILE_SIZE is asserted equal to sizeof(Driver_Record), so this replaces the whole
    // record, padding and reserved bytes included.
    std::memcpy(static_cast<void*>(&record), scratch, DRIVER_FILE_SIZE);
  };
  const File_Result result = Load_Exact_Record(owner, path, DRIVER_FILE_SIZE, kNotRecognized,
                                               /*wait_cursor=*/false, copy_in);
  return result == File_Result::ok ? 1 : 0;
}

void (*before_driver_record_replaced)() = nullptr;

void Before_Driver_Record_Replaced() {
  if (before_driver_record_replaced) before_driver_record_replaced();
}

int Load_Driver_File(Window owner, const char* path) {
  if (TQ_Driver_Data == nullptr) return 0;
  // Runs before the read, so work on the record is stopped even when the file is then refused.
  Before_Driver_Record_Replaced();
  if (!Read_Driver_Image(owner, path, *TQ_Driver_Data)) return 0;
  // Comes after the successful read only: the diffraction model keeps its state when the file is
  // refused.
  Unpack_Baffle_Snapshot(*TQ_Driver_Data);
  return 1;
}

void Sanitise_Driver_Record(Driver_Record& r) {
  Driver_Settings& dr = r.dr;
  // Odd values are pulled to the nearest valid index and the file still loads: a Sampling of 7
  // becomes 2, a negative one 0.
  dr.Sampling = std::clamp(dr.Sampling, 0, 2);
  dr.Buffer_Size = std::clamp(dr.Buffer_Size, 0, 3);
  dr.Plot_Fmin_Index = std::clamp(dr.Plot_Fmin_Index, 0, PLOT_RANGE_INDEXES - 1);
  dr.Plot_Fmax_Index = std::clamp(dr.Plot_Fmax_Index, 0, PLOT_RANGE_INDEXES - 1);
  dr.Driver_Configuration() = std::clamp(dr.Driver_Configuration(), 0, 3);
  // The HBT editor turns the distance into its scroll position; a distance that is no
  // number or infinite becomes the new record's metre.
  if (!std::isfinite(dr.Distance)) dr.Distance = 1.0f;
  // The array names decay to pointers here, so the width is passed by hand; each text in this list
  // is DRIVER_TEXT_SIZE bytes wide. Reserved and spare texts are not in it, so code that starts to
  // read one has to add it.
  for (char* text : {r.Efficiency, r.Diameter, r.LP_Slope, r.LP_Start, r.HP_Slope, r.HP_Stop,
                     r.Delay, r.Scale, dr.Enclosure_Width, dr.Enclosure_Height,
                     dr.Plot_Reference_dB, dr.Plot_dB_Per_Div})
    Terminate_Field(text, DRIVER_TEXT_SIZE);
  // Pin is 20 bytes wide, not 11, so it stays out of the loop above.
  Terminate_Field(r.Pin);
}

void Unpack_Baffle_Snapshot(const Driver_Record& r) {
  // Without a diffraction record the counts in the globals stay untouched as well.
  if (diffraction_record == nullptr) return;
  Diffraction_Record& d = *diffraction_record;
  const Driver_Settings& dr = r.dr;
  // The snapshot stores five nodes, X at even and Y at odd entries: node 3 comes from entries 6
  // and 7. An X of 120.5 lands on 101.
  for (int i = 0; i < 5; ++i) {
    d.Nodes[i].X = Truncate_Into(dr.Snapshot_Vertices[2 * i], 0, RASTER_MAX_X);
    d.Nodes[i].Y = Truncate_Into(dr.Snapshot_Vertices[2 * i + 1], 0, RASTER_MAX_Y);
  }
  // The counts bound loops over the node and edge tables; keep them inside those tables.
  element_count = std::clamp(dr.Snapshot_Element_Count, 0, EDGE_CAPACITY);
  edge_point_count = std::clamp(dr.Snapshot_Edge_Point_Count, 0, EDGE_CAPACITY);
  d.Baffle_Node_Count = std::clamp(dr.Snapshot_Node_Count, 0, MAX_BAFFLE_NODES);
  // The state travels as a float: 2.0 reads back as closed, and a value that is not finite as
  // open.
  d.Closed_State = Truncate_Into(dr.Snapshot_Closed_State, 0, CLOSED_STATE_CLOSED);
  // Edit mode and insert position are not part of the snapshot, so they return to their start-up
  // values.
  d.Edit_Mode = EDIT_MODE_MOVE;
  d.Insert_After = 1;
  // Positions are raster points: a file's number beyond the raster would put a driver or the
  // microphone far off the canvas, at pixel coordinates no drawing can take.
  const auto within = [](std::int32_t v, std::int32_t lo, std::int32_t hi) {
    return static_cast<float>(std::clamp(v, lo, hi));
  };
  // Driver 0 is always enabled after a load, and it alone may sit at coordinate 0.
  d.Drivers[0] = Baffle_Driver{within(dr.Snapshot_Positions[0], 0, RASTER_MAX_X),
                               within(dr.Snapshot_Positions[1], 0, RASTER_MAX_Y), 0.0f, 1};
  // The snapshot carries no enabled flags, so drivers 1 to 3 come back switched off. Their lower
  // bound is 1: a stored (0, 0) becomes (1, 1). Driver 2 reads entries 4 and 5.
  for (int k = 1; k < BAFFLE_DRIVERS; ++k)
    d.Drivers[k] = Baffle_Driver{within(dr.Snapshot_Positions[2 * k], 1, RASTER_MAX_X),
                                 within(dr.Snapshot_Positions[2 * k + 1], 1, RASTER_MAX_Y), 0.0f, 0};
  // The microphone follows the four driver pairs, hence entries 8 and 9.
  d.Mike.X = within(dr.Snapshot_Positions[8], 1, RASTER_MAX_X);
  d.Mike.Y = within(dr.Snapshot_Positions[9], 1, RASTER_MAX_Y);
  d.Mike.Z = 0.0f;
}

// The inverse of Unpack_Baffle_Snapshot for the fields both know. The raster text, edit mode,
// enabled flags and Z values are not packed, so they do not survive a save and reload.
void Pack_Baffle_Snapshot(Driver_Record& r) {
  if (diffraction_record == nullptr) return;
  const Diffraction_Record& d = *diffraction_record;
  Driver_Settings& dr = r.dr;
  for (int i = 0; i < 5; ++i) {
    dr.Snapshot_Vertices[2 * i] = static_cast<float>(d.Nodes[i].X);
    dr.Snapshot_Vertices[2 * i + 1] = static_cast<float>(d.Nodes[i].Y);
  }
  dr.Snapshot_Edge_Point_Count = edge_point_count;
  dr.Snapshot_Element_Count = element_count;
  dr.Snapshot_Node_Count = d.Baffle_Node_Count;
  dr.Snapshot_Closed_State = static_cast<float>(d.Closed_State);
  for (int k = 0; k < BAFFLE_DRIVERS; ++k) {
    // Positions are stored as whole raster units, so a driver at 40.9 is saved at 40. The full int
    // range is allowed here because unpacking does the clamping to the raster.
    dr.Snapshot_Positions[2 * k] = Truncate_Into(d.Drivers[k].X, kIntMin, kIntMax);
    dr.Snapshot_Positions[2 * k + 1] = Truncate_Into(d.Drivers[k].Y, kIntMin, kIntMax);
  }
  dr.Snapshot_Positions[8] = Truncate_Into(d.Mike.X, kIntMin, kIntMax);
  dr.Snapshot_Positions[9] = Truncate_Into(d.Mike.Y, kIntMin, kIntMax);
}

int Store_Driver_File(Window owner, const char* path) {
  if (TQ_Driver_Data == nullptr || path == nullptr) return 0;
  Driver_Record& r = *TQ_Driver_Data;
  // The current plot range is kept in globals; without this step the file would get the indexes
  // the record last held.
  r.dr.Plot_Fmin_Index = plot_fmin_index;
  r.dr.Plot_Fmax_Index = plot_fmax_index;
  // When a curve is not allocated, the record keeps and saves the copy it already has. Otherwise
  // the source must hold DRIVER_BINS points.
  if (mike_cal != nullptr)
    std::copy_n(mike_cal, DRIVER_BINS, r.Mike_Calibration);
  if (preamp_cal != nullptr)
    std::copy_n(preamp_cal, DRIVER_BINS, r.Preamp_Calibration);
  Pack_Baffle_Snapshot(r);
  // The record has been updated by now, so those changes stay in memory even if the write fails.
  return Report_Record_Save(owner, path, Write_File_Atomically(path, &r, DRIVER_FILE_SIZE));
}

// Fills the fields in the order of the record layout. Sampling and most texts are constants, but
// block size and plot range come from the current globals, so two new records can differ.
void Default_Driver_Record(Driver_Record& r) {
  Copy_Texts(r.Reserved_Texts_1024, {"0.0", "0.0", "0.0", "0.0", "0.0", "60.0", "0.0"});
  Copy_Text_Field(r.Efficiency, "90.0");
  Copy_Texts(r.Reserved_Texts_1112, {"0.0", "0.0"});
  Copy_Text_Field(r.Diameter, "25.0");
  for (auto& text : r.Reserved_Texts_1145) Copy_Text_Field(text, "0.0");
  Copy_Texts(r.Reserved_Texts_1222, {"1.00", "0.280", "1.280", "0.00393"});
  Copy_Text_Field(r.Reserved_Text_1266, "Alnico 5");
  Copy_Text_Field(r.Reserved_Text_1286, "8.0");
  Copy_Text_Field(r.Pin, "1.0");
  for (auto& text : r.Reserved_Texts_1319) Copy_Text_Field(text, "0.0");
  Copy_Text_Field(r.Reserved_Text_1363, "Woofer");
  Copy_Text_Field(r.Reserved_Text_1383, " ");
  Copy_Text_Field(r.LP_Slope, "48.0");
  Copy_Text_Field(r.LP_Start, "2650.0");
  Copy_Text_Field(r.HP_Slope, "24.0");
  Copy_Text_Field(r.HP_Stop, "10.00");
  Copy_Texts(r.Reserved_Texts_1447, {"-3.20", "10000.0", "0.0", "5.10"});
  Copy_Text_Field(r.Delay, "0.0");
  Copy_Text_Field(r.Scale, "0.0");

  // A flat response: 90 dB at zero phase, with the HBT value 1 + 0i, which has magnitude 1 and
  // phase 0.
  for (int k = 0; k < DRIVER_LOG_POINTS; ++k) {
    r.Log_SPL[k] = 90.0f;
    r.Log_Phase[k] = 0.0f;
    r.Log_HBT_Re[k] = 1.0f;
    r.Log_HBT_Im[k] = 0.0f;
  }
  // The same flat response on the bin grid, so both grids agree in a new record.
  for (int k = 0; k < DRIVER_BINS; ++k) {
    r.Lin_SPL[k] = 90.0f;
    r.Lin_Phase[k] = 0.0f;
    r.Lin_HBT_Re[k] = 1.0f;
    r.Lin_HBT_Im[k] = 0.0f;
  }

  Driver_Settings& dr = r.dr;
  dr.HBT_Done = 0;
  dr.Reserved_2148272 = 0;
  dr.Sampling = 1;
  dr.Buffer_Size = TQ_Buffer_Size;
  dr.Distance = 1.0f;
  Copy_Text_Field(dr.Spare_Text_1, "0.00");
  std::fill(std::begin(dr.Spare_Floats_1), std::end(dr.Spare_Floats_1), 0.0f);
  // Clearing this block also resets Impedance_Data and the two distance check boxes, which live in
  // entries 7 to 9.
  std::fill(std::begin(dr.Spare_Ints_1), std::end(dr.Spare_Ints_1), 0);
  // Agrees with the default baffle: 80 raster units at 1.0 cm per unit.
  Copy_Text_Field(dr.Enclosure_Width, "80.0");
  Copy_Text_Field(dr.Enclosure_Height, "80.0");
  Copy_Texts(dr.Reserved_Texts_2148410,
             {"22.5", "22.5", "22.5", "55.0", "55.0", "22.5", "55.0", "55.0"});
  dr.Mike_Distance = 100.0f;
  dr.Reserved_2148504 = 0;
  Copy_Text_Field(dr.Spare_Text_2, "0.0");
  std::fill(std::begin(dr.Spare_Floats_2), std::end(dr.Spare_Floats_2), 0.0f);
  // Entry 1 is Driver_Configuration, so this also selects configuration 0.
  std::fill(std::begin(dr.Spare_Ints_2), std::end(dr.Spare_Ints_2), 0);
  Copy_Text_Field(dr.Reserved_Text_2148608, "80 %");
  Set_Ints(dr.Reserved_2148620, {80, 0});
  Copy_Texts(dr.Reserved_Texts_2148628, {"200", "200", "65536"});
  Copy_Text_Field(dr.Spare_Text_3, "0.00");
  std::fill(std::begin(dr.Spare_Floats_3), std::end(dr.Spare_Floats_3), 0.0f);
  std::fill(std::begin(dr.Spare_Ints_3), std::end(dr.Spare_Ints_3), 0);
  Copy_Text_Field(dr.Plot_Reference_dB, "90");
  Copy_Text_Field(dr.Plot_dB_Per_Div, "5");
  Copy_Texts(dr.Reserved_Texts_2148786,
             {"1.0", "10", "0.5", "2", "1", "1", "0", "1", "2", "50", "0.2", "60.00"});
  Set_Ints(dr.Reserved_2148920, {1, 1, 1, 0, 0});
  Copy_Texts(dr.Reserved_Texts_2148940, {"10.00", "1.0"});
  dr.Plot_Fmin_Index = plot_fmin_index;
  dr.Plot_Fmax_Index = plot_fmax_index;
  Copy_Text_Field(dr.Spare_Text_4, "0.00");
  std::fill(std::begin(dr.Spare_Floats_4), std::end(dr.Spare_Floats_4), 0.0f);
  std::fill(std::begin(dr.Spare_Ints_4), std::end(dr.Spare_Ints_4), 0);
  Copy_Texts(dr.Reserved_Texts_2149292, {"1000.0", "100.0", "1000.0"});
  // The snapshot fields come next in the layout and are skipped here; Pack_Baffle_Snapshot fills
  // them when the record is stored.
  dr.Reserved_2149328 = 10;
  Copy_Texts(dr.Reserved_Texts_2149348, {"180.0", "0.00", "6.10", "5.00", "4.00", "0.0", "0.0",
                                          "500.0", "121", "131", "151", "161", "0.0"});
  Copy_Text_Field(dr.Spare_Text_5, "0.0");
  Set_Ints(dr.Reserved_2149604, {2, 2, 1});
  Copy_Texts(dr.Reserved_Texts_2149616, {"30000", "0.0"});
  Copy_Text_Field(dr.Spare_Text_6, "0.0");
  std::fill(std::begin(dr.Spare_Floats_6), std::end(dr.Spare_Floats_6), 0.0f);
  // Unlike the other spare int blocks, this one does not start as all zeros: entries 0, 3 and 6
  // are 1.
  Set_Ints(dr.Spare_Ints_6, {1, 0, 0, 1, 0, 0, 1, 0, 0, 0});

  // These copies only hold until a save, when Store_Driver_File overwrites them from mike_cal and
  // preamp_cal if those exist.
  std::fill(std::begin(r.Mike_Calibration), std::end(r.Mike_Calibration), Level_Phase_Point{});
  std::fill(std::begin(r.Preamp_Calibration), std::end(r.Preamp_Calibration),
            Level_Phase_Point{});
  Copy_Text_Field(r.Reserved_Text_4247052, "");
  Copy_Text_Field(r.Reserved_Text_4249100, "");
  Copy_Text_Field(r.Spare_Text_7, "0.0");
  std::fill(std::begin(r.Spare_Floats_7), std::end(r.Spare_Floats_7), 0.0f);
  std::fill(std::begin(r.Spare_Ints_7), std::end(r.Spare_Ints_7), 0);
  // Writes ten characters and no terminator, so the header must not be handled as a C string.
  std::memset(r.Header_Text, '#', 10);
}
