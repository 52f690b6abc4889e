#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/dispatch.hpp"
#include "core/file_descriptor.hpp"
#include "core/result.hpp"

namespace vitaloom {

// The draft: the page's copy of a document with unsaved changes, kept in the profile so
// that a run that ends without a word loses nothing. The host stores the text unchanged.
inline constexpr const char* draft_file_name = "draft.json";

// Runs of one profile may be open at the same time; each keeps a draft of its own, in its
// own slot. Slot 1 is `draft.json`, slot n `draft-n.json`. A run holds its slot by a lock
// on the slot's lock file (`draft.lock`, `draft-n.lock`) for as long as it lives; the system
// lets the lock go when the process ends, however it ends. So a draft whose slot nobody holds
// was left by a run that ended without a word: it is offered at the next start, while the
// draft of a run still open is neither offered to another run nor replaced or removed by it.
inline constexpr int max_draft_slots = 32;

class DraftStore {
 public:
  explicit DraftStore(std::filesystem::path profile_dir);

  // Replaces this run's draft atomically (a new file renamed over the old one), creating
  // the profile folder when it does not exist yet.
  Status write(std::string_view contents);

  // The draft to offer at start: this run's slot's own, or else one left in a slot that
  // nobody holds, which then moves into this run's slot. Nothing when there is none.
  Result<std::optional<std::string>> read();

  // Removes this run's draft; no draft is not a failure.
  Status discard();

  // The slot this run holds (1 for draft.json), once it holds one.
  [[nodiscard]] int slot() const { return slot_; }

 private:
  // Takes the first free slot, creating the profile folder.
  Status claim();
  [[nodiscard]] std::filesystem::path draft_path(int slot) const;
  [[nodiscard]] std::filesystem::path lock_path(int slot) const;

  std::filesystem::path dir_;
  int slot_ = 0;
  FileDescriptor lock_;
};

// Registers write_draft {contents}, read_draft {} → text or null and discard_draft {} → null,
// on a draft store of the profile that lives as long as the commands.
void register_draft_commands(Dispatcher& dispatcher, const std::filesystem::path& profile_dir);

}  // namespace vitaloom
