// The shared grids and the block geometry.
#include <cmath>

#include "design_fixture.h"

using Frequency_Grids = Design_Test;

TEST_F(Frequency_Grids, BinGridStepsByRateOverEightN) {
  struct Case {
    int index, rate;
  };
  for (const Case c : {Case{0, 48000}, Case{1, 44100}, Case{3, 96000}}) {
    ASSERT_EQ(Set_Block_Geometry(c.index), 0);
    ASSERT_EQ(Build_Bin_Grid(c.rate), 0);
    // Index 3 means blocks of 4096, so at 96000 the step is 96000 / 32768 = 2.93 Hz and bin 32768
    // falls exactly on the sampling rate.
    const double step = c.rate / (8.0 * block_size);
    EXPECT_EQ(block_floats, 2 * block_size);
    EXPECT_EQ(spectrum_floats, 4 * block_size);
    // The first bin is 0.01 instead of 0, which keeps a logarithm or a division by it finite.
    EXPECT_EQ(bin_freq_grid[0], 0.01f);
    EXPECT_EQ(bin_freq_grid[1], static_cast<float>(step));
    EXPECT_EQ(bin_freq_grid[8 * block_size], static_cast<float>(c.rate));
    EXPECT_EQ(grid_sampling_rate, c.rate);
  }
  EXPECT_EQ(Set_Block_Geometry(4), 1);
  EXPECT_EQ(block_size, 4096);  // unchanged by a bad index
  EXPECT_EQ(Build_Bin_Grid(0), 1);
}

TEST_F(Frequency_Grids, PlotAndLogGridsSpanThePlotRange) {
  Build_Plot_Grids(3, 6);  // 10 Hz .. 50 kHz
  EXPECT_FLOAT_EQ(plot_freq_grid[0], 10.0f);
  // The range is divided by 2000, so point 1999 stops one step short, near 49788 Hz. The log grid
  // has a point at both ends, 699 and 2699.
  EXPECT_NEAR(plot_freq_grid[1999], 10.0 * std::pow(5000.0, 1999.0 / 2000), 0.01);
  EXPECT_FLOAT_EQ(log_freq_grid[699], 10.0f);
  EXPECT_NEAR(log_freq_grid[2699], 50000.0f, 0.01f);
  for (int i = 1; i < PLOT_GRID_POINTS; ++i) ASSERT_GT(plot_freq_grid[i], plot_freq_grid[i - 1]);
  // The WAV player's layout leaves the upper log points alone.
  log_freq_grid[3000] = -1.0f;
  // In this layout the range starts at point 349, and the marker at 3000 must survive.
  Build_Plot_Grids(0, 7, true);
  EXPECT_FLOAT_EQ(log_freq_grid[349], 1.0f);
  EXPECT_EQ(log_freq_grid[3000], -1.0f);
  Build_Plot_Grids(-3, 99);  // clamped to 1 Hz .. 100 kHz
  EXPECT_FLOAT_EQ(plot_freq_grid[0], 1.0f);
}
