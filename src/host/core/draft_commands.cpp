/*
 * Keeps each running process's unsaved text in a numbered slot file of the profile folder and
 * serves it to the page through three commands. The commands share one store. Writing or reading
 * first claims a slot, which stays locked through a descriptor held by the store; discarding
 * claims nothing. Reading can also move an abandoned draft from another slot into the claimed one.
 */
#include "core/draft_commands.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "core/arguments.hpp"
#include "core/file_commands.hpp"
#include "core/os_error.hpp"

namespace vitaloom {
namespace fs = std::filesystem;

namespace {

// The profile is the person's own: nobody else needs to read their unsaved work.
constexpr fs::perms kProfilePermissions = fs::perms::owner_all;

Status ensure_folder(const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return {};
  // create_directories returns false with no error when the folder has appeared since the check
  // above, for instance made by another run, so both conditions are needed.
  if (!fs::create_directories(folder, error) && error) return fail(os_error_text(error.value()));
  fs::permissions(folder, kProfilePermissions, error);  // best effort: the draft is written anyway
  return {};
}

// The slot's lock, held by this process from now on; nothing when another process holds it.
Result<std::optional<FileDescriptor>> try_lock(const fs::path& path) {
  // A flock lock belongs to the open file description, so without O_CLOEXEC a child program could
  // inherit the descriptor and keep the slot locked after this run ends.
  FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.valid()) return fail(last_os_error_text());
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return std::optional<FileDescriptor>();
    return fail(last_os_error_text());
  }
  return std::optional<FileDescriptor>(std::move(fd));
}

bool entry_exists(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

DraftStore::DraftStore(fs::path profile_dir) : dir_(std::move(profile_dir)) {}

fs::path DraftStore::draft_path(int slot) const {
  return dir_ /
         (slot == 1 ? std::string(draft_file_name) : "draft-" + std::to_string(slot) + ".json");
}

fs::path DraftStore::lock_path(int slot) const {
  return dir_ / (slot == 1 ? std::string("draft.lock") : "draft-" + std::to_string(slot) + ".lock");
}

Status DraftStore::claim() {
  if (slot_ != 0) return {};
  if (auto folder = ensure_folder(dir_); !folder) return folder;
  // Slots are tried from 1 upwards: with 1 and 2 locked by other runs, both come back empty and
  // slot 3 is taken. Only a busy lock moves the search on; other failures end it.
  for (int slot = 1; slot <= max_draft_slots; ++slot) {
    auto lock = try_lock(lock_path(slot));
    if (!lock) return fail(lock.error());
    std::optional<FileDescriptor>& held = *lock;
    if (!held.has_value()) continue;
    lock_ = std::move(*held);
    slot_ = slot;
    return {};
  }
  return fail(os_error_text(EWOULDBLOCK));
}

Status DraftStore::write(std::string_view contents) {
  if (auto claimed = claim(); !claimed) return claimed;
  return write_resume_file(draft_path(slot_), contents);
}

Result<std::optional<std::string>> DraftStore::read() {
  if (auto claimed = claim(); !claimed) return fail(claimed.error());
  const fs::path own = draft_path(slot_);
  if (!entry_exists(own)) {
    // A draft in a slot that nobody holds was left behind: this run takes it over.
    for (int slot = 1; slot <= max_draft_slots; ++slot) {
      if (slot == slot_ || !entry_exists(draft_path(slot))) continue;
      // Holding the other slot's lock during the rename keeps a new run from claiming that slot
      // midway; it is released when this iteration ends. With slot 1 held and empty, an abandoned
      // draft-2.json becomes draft.json.
      auto lock = try_lock(lock_path(slot));
      if (!lock) return fail(lock.error());
      if (!*lock) continue;
      if (::rename(draft_path(slot).c_str(), own.c_str()) != 0) return fail(last_os_error_text());
      break;
    }
  }
  if (!entry_exists(own)) return std::optional<std::string>();
  auto text = read_resume_file(own);
  if (!text) return fail(text.error());
  return std::optional<std::string>(std::move(*text));
}

Status DraftStore::discard() {
  if (slot_ == 0) {
    // Nothing was claimed, so nothing of this run's was written.
    return {};
  }
  // The slot and its lock stay held, so a later write uses the same file.
  const fs::path path = draft_path(slot_);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR) {
    return fail(last_os_error_text());
  }
  return {};
}

void register_draft_commands(Dispatcher& dispatcher, const fs::path& profile_dir) {
  auto store = std::make_shared<DraftStore>(profile_dir);
  dispatcher.add("write_draft", [store](const Json& args) -> Result<Json> {
    const auto contents = string_argument(args, "write_draft", "contents");
    if (!contents) return fail(contents.error());
    if (auto written = store->write(*contents); !written) return fail(written.error());
    return Json(nullptr);
  });
  dispatcher.add("read_draft", [store](const Json&) -> Result<Json> {
    auto text = store->read();
    if (!text) return fail(text.error());
    // An empty draft is still a draft: it answers as an empty string, while null means there was
    // none.
    return *text ? Json(std::move(**text)) : Json(nullptr);
  });
  dispatcher.add("discard_draft", [store](const Json&) -> Result<Json> {
    if (auto removed = store->discard(); !removed) return fail(removed.error());
    return Json(nullptr);
  });
}

}  // namespace vitaloom
