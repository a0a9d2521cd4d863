#include "lib/first_paint_lookup.h"

#include "lib/first_paint.h"

namespace vindle {

SavedSurfaceLookup::SavedSurfaceLookup(std::filesystem::path path, std::string gtk_theme)
    : path_(std::move(path)), gtk_theme_(std::move(gtk_theme)) {
  running_ = ::pthread_create(&thread_, nullptr, &SavedSurfaceLookup::walk, this) == 0;
}

SavedSurfaceLookup::~SavedSurfaceLookup() { finish(); }

void* SavedSurfaceLookup::walk(void* self) {
  auto* lookup = static_cast<SavedSurfaceLookup*>(self);
  // Only this thread writes the answer until the join, which publishes it to the asking thread.
  lookup->surface_ = surface_for_store_file(lookup->path_, lookup->gtk_theme_);
  return nullptr;
}

void SavedSurfaceLookup::finish() {
  if (running_) {
    ::pthread_join(thread_, nullptr);
    running_ = false;
    answered_ = true;
  }
}

platform::Rgb SavedSurfaceLookup::surface() {
  finish();
  if (!answered_) {
    walk(this);
    answered_ = true;
  }
  return surface_;
}

}  // namespace vindle
