/*
 * Reads and writes resume files in a real folder on disk, first by calling read_resume_file and
 * write_resume_file directly, then by sending the same commands through a Dispatcher. The fixture
 * gives each test a fresh folder, and many tests end by listing it, so leftovers of a save show up
 * as well as wrong contents. Errors are compared as text, either built by os_error_text from an
 * errno value or spelled out. Some tests change state of the whole process, such as the umask or
 * the file size limit, and must restore it before later checks run.
 */
#include "core/file_commands.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/commands.hpp"
#include "core/os_error.hpp"

namespace vitaloom {
namespace {

namespace fs = std::filesystem;

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vitaloom-files-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in the buffer itself, so pattern has to be writable and
    // names the real folder only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // remove_all deletes a symbolic link rather than following it, so folders holding links, even a
  // loop of them, can be cleared.
  void TearDown() override { fs::remove_all(dir_); }

  // Truncates and rewrites in place, so an existing file keeps its mode. The stream closes on
  // return, which flushes the bytes before the next reader opens the file.
  static void put(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  static std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened also yields an empty string, so comparing with "" does not
    // prove that the file exists.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Everything in the folder, so a stray temporary file shows.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    // Does not descend: a subfolder counts as one name, and names that start with a dot are listed
    // too.
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  // stat follows links, so this is the mode of the final target. The mask drops the file type
  // bits, which lets the result be compared with a plain octal mode such as 0644.
  static mode_t mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
  }

  fs::path dir_;
};

TEST_F(FileCommands, RoundTripsTextByteForByte) {
  // Covers a final newline, no final newline, CRLF with multi-byte characters, and nothing at all.
  // All go to the same file, so the empty text also has to clear the longer one before it.
  const std::vector<std::string> texts = {
      "{\n  \"name\": \"Ada\"\n}\n",
      "{\n  \"name\": \"Ada\"\n}",
      "{\"name\": \"李雷\", \"note\": \"café – 😀\"}\r\n",
      "",
  };
  const auto file = dir_ / "resume.json";
  for (const auto& text : texts) {
    ASSERT_TRUE(write_resume_file(file, text).has_value());
    EXPECT_EQ(bytes_of(file), text);
    const auto read = read_resume_file(file);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(*read, text);
  }
  EXPECT_EQ(entries(), std::set<std::string>{"resume.json"});
}

TEST_F(FileCommands, ByteOrderMarkIsKeptAsU_FEFF) {
  const auto file = dir_ / "bom.json";
  // These three bytes are U+FEFF in UTF-8. They must come back as part of the text, five bytes in
  // all, so that reading and saving again changes nothing.
  put(file, "\xEF\xBB\xBF{}");
  const auto read = read_resume_file(file);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, "\uFEFF{}");
}

TEST_F(FileCommands, RejectsInvalidUtf8) {
  // Overlong forms spend more bytes than the value needs: C0 AF would decode to 0x2F, a slash that
  // fits in one byte. F4 90 80 80 would decode to 0x110000, one past the last code point. The two
  // truncated cases end a three-byte sequence early, once at the end of the file and once before a
  // letter.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"lone continuation byte", "a\x80z"},
      {"overlong slash", "\xC0\xAF"},
      {"overlong three-byte NUL", "\xE0\x80\x80"},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF"},
      {"surrogate U+D800", "\xED\xA0\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"invalid lead byte", "\xFF"},
      {"truncated at the end", "ok \xE6\x97"},
      {"truncated before ASCII", "\xE6\x97z"},
  };
  const auto file = dir_ / "bad.json";
  for (const auto& [label, bytes] : cases) {
    put(file, bytes);
    const auto read = read_resume_file(file);
    ASSERT_FALSE(read.has_value()) << label;
    EXPECT_EQ(read.error(), "stream did not contain valid UTF-8") << label;
  }
  // The edges of the valid ranges pass.
  put(file, "\x7F\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF");
  EXPECT_TRUE(read_resume_file(file).has_value());
}

TEST_F(FileCommands, ReadFailuresCarryTheSystemText) {
  const auto missing = read_resume_file(dir_ / "missing.json");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), os_error_text(ENOENT));
  // The literal pins the wording itself; the line above would still pass if os_error_text changed
  // its format.
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");

  const auto folder = read_resume_file(dir_);
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error(), os_error_text(EISDIR));
}

TEST_F(FileCommands, ShorterContentsLeaveNoTailOfTheOldFile) {
  const auto file = dir_ / "resume.json";
  // Writing 2 bytes over 10000 without truncating would leave 9998 old ones behind.
  put(file, std::string(10000, 'x'));
  ASSERT_TRUE(write_resume_file(file, "{}").has_value());
  EXPECT_EQ(bytes_of(file), "{}");
}

TEST_F(FileCommands, UnwritableLocationsFailWithoutCreatingAnything) {
  put(dir_ / "plain-file", "keep");
  // The second path uses a regular file as if it were a folder, which the system reports as
  // ENOTDIR rather than ENOENT.
  const std::vector<std::tuple<const char*, fs::path, int>> cases = {
      {"missing folder", dir_ / "missing" / "resume.json", ENOENT},
      {"folder is a file", dir_ / "plain-file" / "resume.json", ENOTDIR},
  };
  for (const auto& [label, path, error] : cases) {
    const auto written = write_resume_file(path, "{}");
    ASSERT_FALSE(written.has_value()) << label;
    EXPECT_EQ(written.error(), os_error_text(error)) << label;
  }
  EXPECT_EQ(write_resume_file(dir_ / "missing" / "x.json", "{}").error(),
            "No such file or directory (os error 2)");
  // The missing folder must not have been created on the way to the error.
  EXPECT_EQ(entries(), std::set<std::string>{"plain-file"});
  EXPECT_EQ(bytes_of(dir_ / "plain-file"), "keep");
}

TEST_F(FileCommands, DirectoryTargetIsRefusedAndLeftAlone) {
  fs::create_directory(dir_ / "resume.json");
  // With a file inside, any attempt to clear the folder out of the way would show up as lost
  // contents.
  put(dir_ / "resume.json" / "inside", "keep");
  const auto written = write_resume_file(dir_ / "resume.json", "{}");
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), os_error_text(EISDIR));
  EXPECT_EQ(bytes_of(dir_ / "resume.json" / "inside"), "keep");
  EXPECT_EQ(entries(), std::set<std::string>{"resume.json"});
}

// Lowers the file size limit for the process so that a write fails part-way with EFBIG,
// the way a full disk would; this also works for root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write that
    // crosses the limit returns EFBIG instead.
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit lowered = previous_;
    // Only the soft limit moves. The hard limit stays where it was, because a process without
    // privileges could not raise it again in the destructor.
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // Undoes the constructor in reverse: the limit goes back first, so the signal is still ignored
  // for as long as the low limit holds.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  // A copy would restore the limit and the handler a second time, perhaps in the middle of another
  // limit's scope.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previous_handler_)(int) = nullptr;
};

TEST_F(FileCommands, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const auto file = dir_ / "resume.json";
  const std::string old_text = "{\n  \"name\": \"old\"\n}\n";
  put(file, old_text);
  Status written;
  {
    // Lives only for the one save, since the limit applies to every file the process writes. The
    // 64 KiB text is sixteen times the limit, so the save gets 4096 bytes in at most before it
    // fails.
    FileSizeLimit limit(4096);
    written = write_resume_file(file, std::string(64 * 1024, 'n'));
  }
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), os_error_text(EFBIG));
  EXPECT_EQ(bytes_of(file), old_text);
  EXPECT_EQ(entries(), std::set<std::string>{"resume.json"});
}

TEST_F(FileCommands, NewFileGetsTheUmaskModeAndReplacedFileKeepsItsMode) {
  // The umask belongs to the whole process and differs between users. Fixing it at 022 makes the
  // expected mode known, 0666 without 022 being 0644, and the old value returns right after the
  // save.
  const mode_t saved = ::umask(022);
  ASSERT_TRUE(write_resume_file(dir_ / "new.json", "{}").has_value());
  ::umask(saved);
  EXPECT_EQ(mode_of(dir_ / "new.json"), 0644U);

  const auto file = dir_ / "private.json";
  put(file, "old");
  // This is 0640, which differs from the 0644 a new file gets under a umask of 022, so a lost mode
  // would be noticed there.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(write_resume_file(file, "new").has_value());
  EXPECT_EQ(mode_of(file), 0640U);
  EXPECT_EQ(bytes_of(file), "new");
}

TEST_F(FileCommands, WritesThroughALinkInsteadOfReplacingIt) {
  fs::create_directory(dir_ / "real");
  const auto real = dir_ / "real" / "resume.json";
  put(real, "old old old");
  const auto link = dir_ / "link.json";
  // The link text is relative, and the system resolves it from the folder that holds the link, not
  // from the working directory.
  fs::create_symlink(fs::path("real") / "resume.json", link);

  ASSERT_TRUE(write_resume_file(link, "new").has_value());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(bytes_of(real), "new");
  EXPECT_EQ(entries(), (std::set<std::string>{"link.json", "real"}));
  EXPECT_EQ(fs::directory_iterator(dir_ / "real")->path().filename(), "resume.json");
}

TEST_F(FileCommands, LinkLoopFailsWithTheSystemText) {
  // The links a and b point at each other, so following either one never reaches a file and the
  // system gives up with ELOOP.
  fs::create_symlink("b", dir_ / "a");
  fs::create_symlink("a", dir_ / "b");
  const auto written = write_resume_file(dir_ / "a", "{}");
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), os_error_text(ELOOP));
}

// Runs a file command on a thread of its own and fails instead of hanging when it blocks.
template <class F>
auto within_seconds(F command) {
  // The async policy forces a real thread; a deferred task would not start until get(). The
  // future's destructor waits for that thread, which is why the timeout below cannot simply
  // return.
  auto future = std::async(std::launch::async, std::move(command));
  if (future.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "the command blocked";
    std::abort();  // a blocked thread cannot be joined; end the test run loudly
  }
  return future.get();
}

TEST_F(FileCommands, SpecialFilesAreRefusedWithoutBlocking) {
  const auto fifo = dir_ / "pipe.json";
  // Opening a pipe that has no other end normally blocks until one appears, hence the time limit
  // around the calls below.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(fifo.c_str(), (dir_ / "link-to-pipe.json").c_str()), 0);
  const std::vector<std::tuple<const char*, fs::path, int>> cases = {
      {"pipe", fifo, EINVAL},
      {"link to a pipe", dir_ / "link-to-pipe.json", EINVAL},
      {"character device", "/dev/zero", EINVAL},
      {"endless character device", "/dev/urandom", EINVAL},
      {"folder", dir_, EISDIR},
  };
  for (const auto& [label, path, error] : cases) {
    // Capturing path by reference works because within_seconds returns only once the command has
    // finished, and ends the process otherwise.
    const auto read = within_seconds([&path] { return read_resume_file(path); });
    ASSERT_FALSE(read.has_value()) << label;
    EXPECT_EQ(read.error(), os_error_text(error)) << label;
    const auto written = within_seconds([&path] { return write_resume_file(path, "{}"); });
    ASSERT_FALSE(written.has_value()) << label;
    EXPECT_EQ(written.error(), os_error_text(error)) << label;
  }
  // Nothing was put beside them, and the pipe is still a pipe.
  EXPECT_EQ(entries(), (std::set<std::string>{"link-to-pipe.json", "pipe.json"}));
  struct stat info {};
  // lstat looks at the name itself without following links, so a link put in the pipe's place
  // would not pass for it.
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(FileCommands, PathsMustBeAbsoluteAndFreeOfNul) {
  put(dir_ / "a.json", "old");
  // The length 6 is needed because a C string constructor would stop at the NUL. System calls stop
  // there too and would see only a.json, so without the check this path would reach the existing
  // file.
  const std::string with_nul = (dir_ / "a.json").string() + std::string("\0.evil", 6);
  const std::vector<std::pair<const char*, fs::path>> cases = {
      {"NUL inside", fs::path(with_nul)},
      {"relative", fs::path("resume.json")},
      {"relative with a folder", fs::path("sub") / "resume.json"},
      {"dot relative", fs::path("./resume.json")},
      {"empty", fs::path()},
  };
  for (const auto& [label, path] : cases) {
    const auto read = read_resume_file(path);
    ASSERT_FALSE(read.has_value()) << label;
    EXPECT_EQ(read.error(), "Invalid argument (os error 22)") << label;
    const auto written = write_resume_file(path, "new");
    ASSERT_FALSE(written.has_value()) << label;
    EXPECT_EQ(written.error(), "Invalid argument (os error 22)") << label;
  }
  EXPECT_EQ(bytes_of(dir_ / "a.json"), "old");
  EXPECT_EQ(entries(), std::set<std::string>{"a.json"});
  // A relative path would resolve against the working directory, outside the test folder, so that
  // place is checked separately.
  EXPECT_FALSE(fs::exists(fs::current_path() / "resume.json"));
}

TEST_F(FileCommands, ReadingStopsAtTheSizeCap) {
  const auto at_cap = dir_ / "at-cap.json";
  const auto over_cap = dir_ / "over-cap.json";
  // Sparse files: the size without the disk space.
  put(at_cap, "");
  put(over_cap, "");
  fs::resize_file(at_cap, max_resume_file_bytes);
  // One byte more than the file at the cap, which pins the boundary: a size equal to the cap is
  // accepted and the next one is refused.
  fs::resize_file(over_cap, max_resume_file_bytes + 1);
  // NUL bytes are valid UTF-8, so the file at the cap is read whole.
  const auto read = read_resume_file(at_cap);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->size(), max_resume_file_bytes);
  const auto refused = read_resume_file(over_cap);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "File too large (os error 27)");
}

TEST_F(FileCommands, ReadOnlyTargetIsNotReplaced) {
  const auto file = dir_ / "locked.json";
  put(file, "old");
  // Renaming a new file over an old one needs write permission on the folder, not on the old file,
  // so the target's own mode has to be respected separately.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto link = dir_ / "link.json";
  fs::create_symlink("locked.json", link);
  // Goes through the link as well, so the refusal has to follow the final target's mode and not
  // the link's.
  for (const auto& path : {file, link}) {
    const auto written = write_resume_file(path, "new");
    ASSERT_FALSE(written.has_value()) << path;
    EXPECT_EQ(written.error(), "Permission denied (os error 13)") << path;
  }
  EXPECT_EQ(bytes_of(file), "old");
  EXPECT_EQ(mode_of(file), 0444U);
  EXPECT_EQ(entries(), (std::set<std::string>{"link.json", "locked.json"}));
  // Reading it is fine.
  EXPECT_EQ(read_resume_file(file).value_or(""), "old");
}

TEST_F(FileCommands, StaleTemporaryFilesOfTheTargetAreRemovedOnTheNextSave) {
  const auto file = dir_ / "resume.json";
  put(file, "old");
  // Moves both the access and the modification time back. A failed ASSERT leaves only this lambda;
  // the test is marked failed but carries on.
  const auto age = [](const fs::path& path, int seconds) {
    const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  // The other three names each miss one condition for removal: fresh is too young, other belongs
  // to a different target, and look_alike has no hex digits where the pattern wants them.
  const std::string stale = ".resume.json.0123456789abcdef.tmp";
  const std::string fresh = ".resume.json.fedcba9876543210.tmp";  // a save under way elsewhere
  const std::string other = ".other.json.0123456789abcdef.tmp";   // another file's
  const std::string look_alike = ".resume.json.notahexnumber!!.tmp";
  for (const auto& name : {stale, other, look_alike}) {
    put(dir_ / name, "partial");
    // A minute past the threshold, so the result does not hang on the exact second or on how the
    // bound is compared.
    age(dir_ / name, stale_temporary_seconds + 60);
  }
  put(dir_ / fresh, "partial");

  ASSERT_TRUE(write_resume_file(file, "new").has_value());
  EXPECT_EQ(bytes_of(file), "new");
  EXPECT_EQ(entries(), (std::set<std::string>{"resume.json", fresh, other, look_alike}));
}

TEST_F(FileCommands, AKilledSaveLeavesTheOldFileOrTheNewOneAndNothingElse) {
  const auto file = dir_ / "resume.json";
  const std::string old_text = "{\"name\": \"old\"}";
  // At 24 MiB the save takes long enough for some of the delays below to land in the middle of it.
  const std::string new_text(24 * 1024 * 1024, 'n');
  for (const int delay_ms : {0, 1, 5, 20, 60}) {
    put(file, old_text);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The result has no one to go to. The child leaves through _exit, so it neither runs the
      // rest of the test nor flushes output buffers copied from the parent.
      static_cast<void>(write_resume_file(file, new_text));
      ::_exit(0);
    }
    // The delays move the kill across the stages of a save. A child that has already finished
    // keeps its process id until waitpid, so the signal cannot hit another process.
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Read only after waitpid has collected the child, so nothing is still writing to the file.
    const std::string now = bytes_of(file);
    EXPECT_TRUE(now == old_text || now == new_text) << "after " << delay_ms << " ms";
    // A killed process cannot clean up after itself, so a temporary file that had a name in this
    // folder at that moment would be listed.
    EXPECT_EQ(entries(), std::set<std::string>{"resume.json"}) << "after " << delay_ms << " ms";
  }
}

// The dispatcher settles synchronous commands before dispatch returns.
class NoShell final : public DesktopShell {
 protected:
  // Every shell action fails, so a file command that wrongly reached the desktop would answer with
  // "unexpected".
  Status open_path_impl(const fs::path&) override { return fail("unexpected"); }
  Status open_uri_impl(const std::string&) override { return fail("unexpected"); }
  Status show_item_impl(const fs::path&) override { return fail("unexpected"); }
};

Result<Json> call(const Dispatcher& dispatcher, const std::string& name, const Json& args) {
  // Stays in place if no reply comes, so a forgotten answer reads as an error. The reply writes to
  // this local by reference, so it must arrive before dispatch returns.
  Result<Json> outcome = fail("not settled");
  dispatcher.dispatch({"1", name, args}, Reply([&](Result<Json> result) { outcome = result; }));
  return outcome;
}

TEST_F(FileCommands, DispatchedCommandsRoundTrip) {
  NoShell shell;
  Dispatcher dispatcher;
  register_file_commands(dispatcher, shell);
  const std::string path = (dir_ / "résumé.json").string();

  const auto written =
      call(dispatcher, "write_resume_file", {{"path", path}, {"contents", "{\"a\": \"é\"}\n"}});
  ASSERT_TRUE(written.has_value()) << written.error();
  // A successful write answers with JSON null, while a read answers with the text as a JSON
  // string.
  EXPECT_TRUE(written->is_null());
  const auto read = call(dispatcher, "read_resume_file", {{"path", path}});
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(*read, "{\"a\": \"é\"}\n");

  const auto missing = call(dispatcher, "read_resume_file", {{"path", path + ".gone"}});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

TEST_F(FileCommands, FileWorkGoesThroughTheRunnerAndArgumentErrorsDoNot) {
  NoShell shell;
  Dispatcher dispatcher;
  std::vector<std::pair<FileWork, Reply>> queued;
  // This runner only stores the work and its reply, which lets the test see what was handed over
  // before any of it runs.
  register_file_commands(dispatcher, shell, [&queued](FileWork work, Reply reply) {
    queued.emplace_back(std::move(work), std::move(reply));
  });
  const std::string path = (dir_ / "resume.json").string();
  std::vector<Result<Json>> answers;
  const auto send = [&](const std::string& name, const Json& args) {
    dispatcher.dispatch({"1", name, args},
                        Reply([&answers](Result<Json> outcome) { answers.push_back(outcome); }));
  };

  send("write_resume_file", {{"path", path}, {"contents", "{}"}});
  send("read_resume_file", {{"path", path}});
  send("read_resume_file", {{"path", 7}});
  // The bad call was answered at once; the others wait for the runner, untouched.
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_FALSE(answers[0].has_value());
  ASSERT_EQ(queued.size(), 2U);
  EXPECT_FALSE(fs::exists(path));

  // Runs in the order sent, write before read, so the read finds the "{}" that the write has just
  // saved.
  for (auto& [work, reply] : queued) reply(work());
  ASSERT_EQ(answers.size(), 3U);
  EXPECT_TRUE(answers[1].has_value() && answers[1]->is_null());
  // A failed read becomes JSON null here, which fails the comparison instead of throwing.
  EXPECT_EQ(answers[2].value_or(Json()), "{}");
}

TEST_F(FileCommands, ArgumentErrorsStopTheCommand) {
  NoShell shell;
  Dispatcher dispatcher;
  register_file_commands(dispatcher, shell);
  const std::string path = (dir_ / "resume.json").string();

  // Arguments are missing, null or of the wrong type; several calls still carry a usable path, so
  // the empty folder at the end shows that nothing was written before the arguments were checked.
  const std::vector<std::pair<std::string, Json>> calls = {
      {"write_resume_file", {{"path", path}}},
      {"write_resume_file", {{"path", path}, {"contents", 42}}},
      {"write_resume_file", {{"path", path}, {"contents", nullptr}}},
      {"write_resume_file", {{"contents", "{}"}}},
      {"write_resume_file", {{"path", Json::array({path})}, {"contents", "{}"}}},
      {"read_resume_file", Json::object()},
      {"read_resume_file", {{"path", 7}}},
  };
  for (const auto& [name, args] : calls) {
    const auto outcome = call(dispatcher, name, args);
    ASSERT_FALSE(outcome.has_value()) << args.dump();
    EXPECT_NE(outcome.error().find(name), std::string::npos) << outcome.error();
    EXPECT_TRUE(outcome.error().starts_with("invalid args")) << outcome.error();
  }
  EXPECT_TRUE(entries().empty());
}

}  // namespace
}  // namespace vitaloom
