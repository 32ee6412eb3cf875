#pragma once
// The element dialogs run through scripted modals on a working copy with one element of the
// kind under test. Only the records a test names are allocated.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "design/pane_state.h"
#include "design/driver_correction.h"
#include "design/element_dialogs.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "platform/windows.h"
#include "support/eventually.h"
#include "support/scoped_global.h"
#include "design_fixture.h"

class Element_Dialog_Test : public Design_Test {
 protected:
  void SetUp() override {
    Design_Test::SetUp();
    work_spectrum = static_cast<float*>(std::calloc(2 * SPECTRUM_POINTS, sizeof(float)));
    project_.reset(static_cast<Project_Record*>(std::calloc(1, sizeof(Project_Record))));
    project_->TQ_Sampling = 1;  // 48000, as the bin grid of the fixture
    driver_.reset(static_cast<Driver_Record*>(std::calloc(1, sizeof(Driver_Record))));
    pr_file = project_.get();
    driver_load_buffer = driver_.get();
  }

  // The solver's storage as well (it brings its own work_spectrum).
  void Use_Solver_Storage() {
    std::free(work_spectrum);
    work_spectrum = nullptr;
    Allocate_Solver_Storage();
  }

  LResult Run(const Dialog_Template& dialog_template, Dialog_Proc procedure,
              std::function<void(Window)> script) {
    modals.dialog_scripts.push_back(std::move(script));
    return Dialog_Box(dialog_template, nullptr, procedure, 0);
  }

  // The working copy's bytes, for checks that a refusal changed nothing.
  std::vector<unsigned char> Snapshot() const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(work_channel);
    return {bytes, bytes + sizeof(Channel_Record)};
  }
  bool Unchanged_Since(const std::vector<unsigned char>& before) const {
    const auto* now = reinterpret_cast<const unsigned char*>(work_channel);
    for (std::size_t i = 0; i < before.size(); ++i)
      if (before[i] != now[i]) {
        ADD_FAILURE() << "first changed byte at offset " << i;
        return false;
      }
    return true;
  }

  struct Free {
    void operator()(void* p) const { std::free(p); }
  };
  std::unique_ptr<Project_Record, Free> project_;
  std::unique_ptr<Driver_Record, Free> driver_;
  Scoped_Global<Project_Record*> project_guard_{pr_file};
  Scoped_Global<Driver_Record*> driver_guard_{driver_load_buffer};
  Scoped_Global<int> selected_guard_{selected_element};
  Scoped_Global<int> buffer_guard_{TQ_Buffer_Size, 0};
  Scoped_Global<int> modal_guard_{modal_dialog_open};
};

// A press that starts the driver correction returns once the dialog's timer has taken it in.
inline void Press(Window dialog, int id) {
  Click_Button(Get_Dialog_Item(dialog, id));
  if (!Driver_Correction_Running()) return;
  Eventually_Holds([] {
    Pump_Messages();
    return !Driver_Correction_Running();
  });
}
inline void Type(Window dialog, int id, const char* text) { Set_Dialog_Item_Text(dialog, id, text); }
inline bool Still_Open(Window dialog) { return !Dialog_Ended(dialog); }
