// The saved theme's surface looked up on a thread of its own from the moment the lookup is made,
// so that walking a state file of megabytes runs while the toolkit starts instead of before the
// first window: start-up makes it before it opens the display and asks for the answer when it
// creates the windows.
//
// Thread rules: made, asked and destroyed on one thread; the walk runs on the lookup's own
// thread, which the lookup joins when asked or, at the latest, when it is destroyed.
#pragma once

#include <pthread.h>

#include <filesystem>
#include <string>

#include "platform/window.h"

namespace vindle {

class SavedSurfaceLookup final {
 public:
  // Starts walking the store file at `path` as surface_for_store_file does; when no thread can be
  // started, the walk waits for the first question and runs on the asking thread.
  SavedSurfaceLookup(std::filesystem::path path, std::string gtk_theme);
  ~SavedSurfaceLookup();
  SavedSurfaceLookup(const SavedSurfaceLookup&) = delete;
  SavedSurfaceLookup& operator=(const SavedSurfaceLookup&) = delete;

  // surface_for_store_file's answer for the file as the walk found it; waits for the walk.
  platform::Rgb surface();

 private:
  static void* walk(void* self);
  void finish();

  const std::filesystem::path path_;
  const std::string gtk_theme_;
  pthread_t thread_{};
  bool running_ = false;
  bool answered_ = false;
  platform::Rgb surface_{};
};

}  // namespace vindle
