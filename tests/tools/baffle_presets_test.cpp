/*
 * Checks that the raster text is read as a number from its start, with 0 for text that has none.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "records/records_test_support.h"
#include "records/shared_buffers.h"
#include "tools/baffle_presets.h"
#include "records/diffraction_record.h"

TEST(Baffle_Presets, Raster_Reads_Its_Leading_Number_Within_The_Field) {
  records_test::Zeroed_Record<Diffraction_Record> record;
  diffraction_record = record.p;
  struct Case {
    const char* text;
    float cm;
  };
  for (const Case& c : {Case{"1.0", 1.0f}, Case{"2.5cm", 2.5f}, Case{" 0.01", 0.01f},
                        Case{"abc", 0.0f}, Case{"", 0.0f}, Case{"-3", -3.0f}}) {
    std::memset(record->Raster, 0, sizeof record->Raster);
    std::strcpy(record->Raster, c.text);
    EXPECT_FLOAT_EQ(Raster_Centimetres(), c.cm) << c.text;
  }
  std::memset(record->Raster, '7', sizeof record->Raster);  // no terminator
  // Nine sevens fill the field, so reading has to stop at its end without a zero byte.
  EXPECT_FLOAT_EQ(Raster_Centimetres(), 777777777.0f);
  // The record is local, so the global must not keep its address.
  diffraction_record = nullptr;
}
