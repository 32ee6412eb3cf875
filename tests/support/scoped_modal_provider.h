#pragma once
// Installs a modal provider (or none) for a scope and puts the previous one back.
#include "platform/modal_dialogs.h"

class Scoped_Modal_Provider {
 public:
  explicit Scoped_Modal_Provider(Modal_Provider* provider) : previous_(Current_Modal_Provider()) {
    Set_Modal_Provider(provider);
  }
  ~Scoped_Modal_Provider() { Set_Modal_Provider(previous_); }
  Scoped_Modal_Provider(const Scoped_Modal_Provider&) = delete;
  Scoped_Modal_Provider& operator=(const Scoped_Modal_Provider&) = delete;

 private:
  Modal_Provider* previous_;
};
