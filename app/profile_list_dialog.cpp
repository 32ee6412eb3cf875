#include "app/profile_list_dialog.h"
#include "resources/dialog_templates.h"

#include <cstring>

#include "records/preferences_record.h"
#include "records/shared_buffers.h"
#include "platform/dialogs.h"
#include "platform/modal_dialogs.h"
#include "platform/windows.h"

namespace {

constexpr int kFirstEdit = ID_PROFILE_PATH;
constexpr int kFirstBrowse = ID_PROFILE_BROWSE;
// A path keeps room for the terminator within its 2,048-byte field.
constexpr std::size_t kPathChars = PREFERENCES_PATH_SIZE - 2;

// One file buffer per profile, never cleared, so each Browse starts where it ended.
char g_browse_files[PROFILE_COUNT][PREFERENCES_PATH_SIZE] = {};

bool Valid_Profile(int profile) { return profile >= 1 && profile <= PROFILE_COUNT; }

void Copy_Path(char* target, const char* source) {
  std::size_t n = std::strlen(source);
  if (n > kPathChars) n = kPathChars;
  std::memcpy(target, source, n);
  target[n] = 0;
}

}  // namespace

const char* Profile_Browse_File(int profile) {
  return Valid_Profile(profile) ? g_browse_files[profile - 1] : "";
}

bool Choose_Profile_File(int profile, Window owner) {
  if (!Valid_Profile(profile)) return false;
  File_Dialog_Request request;
  request.owner = owner;
  request.filter = {{"Project Files (*.HIF)", "*.hif"}};
  request.initial_path = g_browse_files[profile - 1];
  request.prompt_create = true;
  const std::optional<std::string> chosen = Show_Open_File_Dialog(request);
  if (!chosen) return false;
  Copy_Path(g_browse_files[profile - 1], chosen->c_str());
  return true;
}

LResult ProjectFile_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam) {
  switch (message) {
    case MSG_INITDIALOG:
      for (int n = 1; n <= PROFILE_COUNT; ++n) {
        // A stored path need not be terminated within its field.
        char path[PREFERENCES_PATH_SIZE] = "";
        if (pref_data) std::memcpy(path, pref_data->Profile_Paths[n - 1], sizeof path);
        path[kPathChars] = 0;  // what the edit shows is what the field can keep
        Set_Dialog_Item_Text(dialog, kFirstEdit + (n - 1), path);
      }
      Set_Focus(Get_Dialog_Item(dialog, kFirstEdit));
      return 0;  // the focus has been set
    case MSG_COMMAND: {
      const int id = static_cast<int>(Low_Word(wparam));
      if (id >= kFirstEdit && id < kFirstEdit + PROFILE_COUNT) {
        // Every notification, so the field always equals what the edit shows.
        if (pref_data)
          Get_Dialog_Item_Text(dialog, id, pref_data->Profile_Paths[id - kFirstEdit],
                               kPathChars + 1);
        return 1;
      }
      if (id >= kFirstBrowse && id < kFirstBrowse + PROFILE_COUNT) {
        const int profile = id - kFirstBrowse + 1;
        const bool chosen = Choose_Profile_File(profile, dialog);
        Update_Window(dialog);
        if (chosen && pref_data) {
          Copy_Path(pref_data->Profile_Paths[profile - 1], g_browse_files[profile - 1]);
          Set_Dialog_Item_Text(dialog, kFirstEdit + (profile - 1),
                               pref_data->Profile_Paths[profile - 1]);
        }
        return 1;
      }
      if (id == IDOK) {
        End_Dialog(dialog, IDOK);
        return 1;
      }
      if (id == IDCANCEL) {
        End_Dialog(dialog, 0);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}
