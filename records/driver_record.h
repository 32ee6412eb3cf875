#pragma once
// Everything known about one loudspeaker driver: parameter texts, measured SPL/phase and the
// minimum-phase (HBT) response on the log grid and on the bin grid, the settings member `dr`,
// and copies of the microphone and preamplifier calibration curves. Its little-endian memory
// image is a driver file (.WFR, .UBA, .MRD, .TWE, .STW), recognised by its exact size.
// Texts are NUL-ended in fixed fields; the bytes behind a terminator keep what they held.
#include <cstddef>
#include <cstdint>

#include "records/shared_buffers.h"

inline constexpr std::size_t DRIVER_FILE_SIZE = 4251248;
inline constexpr int DRIVER_LOG_POINTS = 3100;
inline constexpr int DRIVER_BINS = 131072;
inline constexpr std::size_t DRIVER_TEXT_SIZE = 11;  // most parameter texts
inline constexpr std::size_t SPARE_TEXT_SIZE = 20;

// Settings member: the sampling and block-size indexes of the data and the settings of the
// tools that work on it. Several sections end in a spare block (20-byte text, padding to a
// multiple of four, ten floats, ten ints); a few later fields live inside those blocks.
struct Driver_Settings {
  std::int32_t HBT_Done;
  std::int32_t Reserved_2148272;
  std::int32_t Sampling;     // 0 "44100", 1 "48000", 2 "96000"
  std::int32_t Buffer_Size;  // block-size index 0..3
  float Distance;            // measuring distance, m
  char Spare_Text_1[SPARE_TEXT_SIZE];
  float Spare_Floats_1[10];
  std::int32_t Spare_Ints_1[10];  // [7] Impedance_Data, [8], [9] HBT editor check boxes
  char Enclosure_Width[DRIVER_TEXT_SIZE];   // cm
  char Enclosure_Height[DRIVER_TEXT_SIZE];  // cm
  char Reserved_Texts_2148410[8][DRIVER_TEXT_SIZE];
  std::uint8_t Reserved_2148498[2];
  float Mike_Distance;  // cm
  std::int32_t Reserved_2148504;
  char Spare_Text_2[SPARE_TEXT_SIZE];
  float Spare_Floats_2[10];
  std::int32_t Spare_Ints_2[10];  // [1] Driver_Configuration
  char Reserved_Text_2148608[12];
  std::int32_t Reserved_2148620[2];
  char Reserved_Texts_2148628[3][DRIVER_TEXT_SIZE];
  char Spare_Text_3[SPARE_TEXT_SIZE];
  std::uint8_t Reserved_2148681[3];
  float Spare_Floats_3[10];
  std::int32_t Spare_Ints_3[10];
  char Plot_Reference_dB[DRIVER_TEXT_SIZE];
  char Plot_dB_Per_Div[DRIVER_TEXT_SIZE];
  char Reserved_Texts_2148786[12][DRIVER_TEXT_SIZE];
  std::uint8_t Reserved_2148918[2];
  std::int32_t Reserved_2148920[5];
  char Reserved_Texts_2148940[2][DRIVER_TEXT_SIZE];
  std::uint8_t Reserved_2148962[2];
  std::int32_t Plot_Fmin_Index;
  std::int32_t Plot_Fmax_Index;
  char Spare_Text_4[SPARE_TEXT_SIZE];
  float Spare_Floats_4[10];
  std::int32_t Spare_Ints_4[10];
  std::uint8_t Reserved_2149072[220];
  char Reserved_Texts_2149292[3][DRIVER_TEXT_SIZE];
  std::uint8_t Reserved_2149325[3];
  std::int32_t Reserved_2149328;
  // Baffle_Snapshot: the part of the diffraction model that travels with a driver file.
  std::int32_t Snapshot_Edge_Point_Count;
  std::int32_t Snapshot_Node_Count;
  std::int32_t Snapshot_Element_Count;
  float Snapshot_Closed_State;
  char Reserved_Texts_2149348[13][DRIVER_TEXT_SIZE];
  char Spare_Text_5[SPARE_TEXT_SIZE];
  std::uint8_t Reserved_2149511[1];
  float Snapshot_Vertices[10];          // X, Y of polygon nodes 0..4
  std::int32_t Snapshot_Positions[10];  // X, Y of drivers 0..3, then of the microphone
  std::uint8_t Reserved_2149592[12];
  std::int32_t Reserved_2149604[3];
  char Reserved_Texts_2149616[2][DRIVER_TEXT_SIZE];
  char Spare_Text_6[SPARE_TEXT_SIZE];
  std::uint8_t Reserved_2149658[2];
  float Spare_Floats_6[10];
  std::int32_t Spare_Ints_6[10];
  std::uint8_t Reserved_2149740[160];

  std::int32_t& Impedance_Data() { return Spare_Ints_1[7]; }
  std::int32_t& Include_Distance_Phase() { return Spare_Ints_1[8]; }
  std::int32_t& Include_Distance_Amplitude() { return Spare_Ints_1[9]; }
  std::int32_t& Driver_Configuration() { return Spare_Ints_2[1]; }
};
static_assert(sizeof(Driver_Settings) == 1632);

struct Driver_Record {
  char Header_Text[1024];  // nothing reads it
  char Reserved_Texts_1024[7][DRIVER_TEXT_SIZE];
  char Efficiency[DRIVER_TEXT_SIZE];  // dB
  char Reserved_Texts_1112[2][DRIVER_TEXT_SIZE];
  char Diameter[DRIVER_TEXT_SIZE];  // cm
  char Reserved_Texts_1145[7][DRIVER_TEXT_SIZE];
  char Reserved_Texts_1222[4][DRIVER_TEXT_SIZE];
  char Reserved_Text_1266[20];
  char Reserved_Text_1286[DRIVER_TEXT_SIZE];
  char Pin[20];  // input power, W
  std::uint8_t Reserved_1317[2];
  char Reserved_Texts_1319[4][DRIVER_TEXT_SIZE];
  char Reserved_Text_1363[20];
  char Reserved_Text_1383[20];
  char LP_Slope[DRIVER_TEXT_SIZE];  // dB/octave
  char LP_Start[DRIVER_TEXT_SIZE];  // Hz
  char HP_Slope[DRIVER_TEXT_SIZE];  // dB/octave
  char HP_Stop[DRIVER_TEXT_SIZE];   // Hz
  char Reserved_Texts_1447[4][DRIVER_TEXT_SIZE];
  char Delay[DRIVER_TEXT_SIZE];  // import correction, ms
  char Scale[DRIVER_TEXT_SIZE];  // import correction, dB
  std::uint8_t Reserved_1513[3];
  float Log_SPL[DRIVER_LOG_POINTS];     // dB on log_freq_grid
  float Log_Phase[DRIVER_LOG_POINTS];   // degrees
  float Log_HBT_Re[DRIVER_LOG_POINTS];
  float Log_HBT_Im[DRIVER_LOG_POINTS];
  float Lin_SPL[DRIVER_BINS];           // dB per bin of bin_freq_grid
  float Lin_Phase[DRIVER_BINS];
  float Lin_HBT_Re[DRIVER_BINS];
  float Lin_HBT_Im[DRIVER_BINS];
  Driver_Settings dr;
  Level_Phase_Point Mike_Calibration[DRIVER_BINS];
  Level_Phase_Point Preamp_Calibration[DRIVER_BINS];
  char Reserved_Text_4247052[2048];
  char Reserved_Text_4249100[2048];
  char Spare_Text_7[SPARE_TEXT_SIZE];
  float Spare_Floats_7[10];
  std::int32_t Spare_Ints_7[10];
};

static_assert(sizeof(Driver_Record) == DRIVER_FILE_SIZE);
static_assert(alignof(Driver_Record) == 4);
#define TQ_DRIVER_OFFSET(field, at) static_assert(offsetof(Driver_Record, field) == (at), #field)
TQ_DRIVER_OFFSET(Reserved_Texts_1024, 1024);
TQ_DRIVER_OFFSET(Efficiency, 1101);
TQ_DRIVER_OFFSET(Reserved_Texts_1112, 1112);
TQ_DRIVER_OFFSET(Diameter, 1134);
TQ_DRIVER_OFFSET(Reserved_Texts_1145, 1145);
TQ_DRIVER_OFFSET(Reserved_Texts_1222, 1222);
TQ_DRIVER_OFFSET(Reserved_Text_1266, 1266);
TQ_DRIVER_OFFSET(Reserved_Text_1286, 1286);
TQ_DRIVER_OFFSET(Pin, 1297);
TQ_DRIVER_OFFSET(Reserved_1317, 1317);
TQ_DRIVER_OFFSET(Reserved_Texts_1319, 1319);
TQ_DRIVER_OFFSET(Reserved_Text_1363, 1363);
TQ_DRIVER_OFFSET(Reserved_Text_1383, 1383);
TQ_DRIVER_OFFSET(LP_Slope, 1403);
TQ_DRIVER_OFFSET(LP_Start, 1414);
TQ_DRIVER_OFFSET(HP_Slope, 1425);
TQ_DRIVER_OFFSET(HP_Stop, 1436);
TQ_DRIVER_OFFSET(Reserved_Texts_1447, 1447);
TQ_DRIVER_OFFSET(Delay, 1491);
TQ_DRIVER_OFFSET(Scale, 1502);
TQ_DRIVER_OFFSET(Reserved_1513, 1513);
TQ_DRIVER_OFFSET(Log_SPL, 1516);
TQ_DRIVER_OFFSET(Log_Phase, 13916);
TQ_DRIVER_OFFSET(Log_HBT_Re, 26316);
TQ_DRIVER_OFFSET(Log_HBT_Im, 38716);
TQ_DRIVER_OFFSET(Lin_SPL, 51116);
TQ_DRIVER_OFFSET(Lin_Phase, 575404);
TQ_DRIVER_OFFSET(Lin_HBT_Re, 1099692);
TQ_DRIVER_OFFSET(Lin_HBT_Im, 1623980);
TQ_DRIVER_OFFSET(dr, 2148268);
TQ_DRIVER_OFFSET(Mike_Calibration, 2149900);
TQ_DRIVER_OFFSET(Preamp_Calibration, 3198476);
TQ_DRIVER_OFFSET(Reserved_Text_4247052, 4247052);
TQ_DRIVER_OFFSET(Reserved_Text_4249100, 4249100);
TQ_DRIVER_OFFSET(Spare_Text_7, 4251148);
TQ_DRIVER_OFFSET(Spare_Floats_7, 4251168);
TQ_DRIVER_OFFSET(Spare_Ints_7, 4251208);
#undef TQ_DRIVER_OFFSET
#define TQ_DR_OFFSET(field, at) \
  static_assert(offsetof(Driver_Record, dr) + offsetof(Driver_Settings, field) == (at), #field)
TQ_DR_OFFSET(HBT_Done, 2148268);
TQ_DR_OFFSET(Sampling, 2148276);
TQ_DR_OFFSET(Buffer_Size, 2148280);
TQ_DR_OFFSET(Distance, 2148284);
TQ_DR_OFFSET(Spare_Text_1, 2148288);
TQ_DR_OFFSET(Spare_Floats_1, 2148308);
TQ_DR_OFFSET(Spare_Ints_1, 2148348);
TQ_DR_OFFSET(Enclosure_Width, 2148388);
TQ_DR_OFFSET(Enclosure_Height, 2148399);
TQ_DR_OFFSET(Reserved_Texts_2148410, 2148410);
TQ_DR_OFFSET(Reserved_2148498, 2148498);
TQ_DR_OFFSET(Mike_Distance, 2148500);
TQ_DR_OFFSET(Reserved_2148504, 2148504);
TQ_DR_OFFSET(Spare_Text_2, 2148508);
TQ_DR_OFFSET(Spare_Floats_2, 2148528);
TQ_DR_OFFSET(Spare_Ints_2, 2148568);
TQ_DR_OFFSET(Reserved_Text_2148608, 2148608);
TQ_DR_OFFSET(Reserved_2148620, 2148620);
TQ_DR_OFFSET(Reserved_Texts_2148628, 2148628);
TQ_DR_OFFSET(Spare_Text_3, 2148661);
TQ_DR_OFFSET(Reserved_2148681, 2148681);
TQ_DR_OFFSET(Spare_Floats_3, 2148684);
TQ_DR_OFFSET(Spare_Ints_3, 2148724);
TQ_DR_OFFSET(Plot_Reference_dB, 2148764);
TQ_DR_OFFSET(Plot_dB_Per_Div, 2148775);
TQ_DR_OFFSET(Reserved_Texts_2148786, 2148786);
TQ_DR_OFFSET(Reserved_2148918, 2148918);
TQ_DR_OFFSET(Reserved_2148920, 2148920);
TQ_DR_OFFSET(Reserved_Texts_2148940, 2148940);
TQ_DR_OFFSET(Reserved_2148962, 2148962);
TQ_DR_OFFSET(Plot_Fmin_Index, 2148964);
TQ_DR_OFFSET(Plot_Fmax_Index, 2148968);
TQ_DR_OFFSET(Spare_Text_4, 2148972);
TQ_DR_OFFSET(Spare_Floats_4, 2148992);
TQ_DR_OFFSET(Spare_Ints_4, 2149032);
TQ_DR_OFFSET(Reserved_2149072, 2149072);
TQ_DR_OFFSET(Reserved_Texts_2149292, 2149292);
TQ_DR_OFFSET(Reserved_2149325, 2149325);
TQ_DR_OFFSET(Reserved_2149328, 2149328);
TQ_DR_OFFSET(Snapshot_Edge_Point_Count, 2149332);
TQ_DR_OFFSET(Snapshot_Node_Count, 2149336);
TQ_DR_OFFSET(Snapshot_Element_Count, 2149340);
TQ_DR_OFFSET(Snapshot_Closed_State, 2149344);
TQ_DR_OFFSET(Reserved_Texts_2149348, 2149348);
TQ_DR_OFFSET(Spare_Text_5, 2149491);
TQ_DR_OFFSET(Reserved_2149511, 2149511);
TQ_DR_OFFSET(Snapshot_Vertices, 2149512);
TQ_DR_OFFSET(Snapshot_Positions, 2149552);
TQ_DR_OFFSET(Reserved_2149592, 2149592);
TQ_DR_OFFSET(Reserved_2149604, 2149604);
TQ_DR_OFFSET(Reserved_Texts_2149616, 2149616);
TQ_DR_OFFSET(Spare_Text_6, 2149638);
TQ_DR_OFFSET(Reserved_2149658, 2149658);
TQ_DR_OFFSET(Spare_Floats_6, 2149660);
TQ_DR_OFFSET(Spare_Ints_6, 2149700);
TQ_DR_OFFSET(Reserved_2149740, 2149740);
#undef TQ_DR_OFFSET
static_assert(offsetof(Driver_Record, dr) + offsetof(Driver_Settings, Spare_Ints_1) + 7 * 4 ==
              2148376);  // Impedance_Data
static_assert(offsetof(Driver_Record, dr) + offsetof(Driver_Settings, Spare_Ints_2) + 4 ==
              2148572);  // Driver_Configuration
