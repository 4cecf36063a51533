// Power cuts: unlike SIGKILL, a power cut loses what the page cache had not written out. This
// program interposes the settings store's file calls (open, write, fsync, rename, unlink),
// records them while passing them through, and then rebuilds every state the disk could be in
// had the power gone at each point of the record: writes since a file's last fsync dropped,
// torn or zeroed, and directory changes since the folder's last fsync kept only up to some
// point in their order. Each state is loaded by a fresh store, which must hold the last
// completed flush or the one in progress, never a mix, never a corrupt file set aside.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/settings_store.h"

namespace fs = std::filesystem;

namespace {

struct Op {
  enum Kind { Create, Truncate, Write, SyncFile, SyncDir, Rename, Unlink, FlushBegin, FlushEnd } kind;
  std::string path;  // file name inside the folder (Rename: from)
  std::string to;    // Rename: to
  std::string bytes; // Write
  long offset = 0;   // Write
};

Op MakeOp(Op::Kind kind, std::string path = {}, std::string to = {}) {
  Op op{kind, std::move(path), std::move(to), {}, 0};
  return op;
}

struct Recorder {
  bool on = false;
  std::string dir;                  // only calls on names in this folder are recorded
  std::map<int, std::string> files; // open descriptors of recorded files, by name
  std::map<int, long> positions;
  std::set<int> dirs;               // open descriptors of the folder itself
  std::vector<Op> ops;

  std::optional<std::string> NameIn(const char* path) const {
    if (!on || !path) return std::nullopt;
    const fs::path p(path);
    if (p.parent_path() == fs::path(dir)) return p.filename().string();
    return std::nullopt;
  }
};

Recorder& Rec() {
  static Recorder r;
  return r;
}

template <typename F>
F Next(const char* name) {
  static_assert(sizeof(F) == sizeof(void*));
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int OpenImpl(const char* path, int flags, mode_t mode) {
  static auto real = Next<int (*)(const char*, int, ...)>("open");
  const int fd = real(path, flags, mode);
  Recorder& r = Rec();
  if (fd < 0 || !r.on) return fd;
  if (path && fs::path(path) == fs::path(r.dir)) {
    r.dirs.insert(fd);
  } else if (auto name = r.NameIn(path)) {
    if (flags & O_CREAT) r.ops.push_back(MakeOp(Op::Create, *name));
    if (flags & O_TRUNC) r.ops.push_back(MakeOp(Op::Truncate, *name));
    r.files[fd] = *name;
    r.positions[fd] = 0;
  }
  return fd;
}

}  // namespace

extern "C" {

// The mode argument is there only when the flags create a file.
#define HOLDEM_OPEN_MODE(flags, mode)         \
  mode_t mode = 0;                            \
  if ((flags) & (O_CREAT | O_TMPFILE)) {      \
    va_list ap;                               \
    va_start(ap, flags);                      \
    mode = static_cast<mode_t>(va_arg(ap, int)); \
    va_end(ap);                               \
  }

int open(const char* path, int flags, ...) {
  HOLDEM_OPEN_MODE(flags, mode)
  return OpenImpl(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  HOLDEM_OPEN_MODE(flags, mode)
  return OpenImpl(path, flags, mode);
}

ssize_t write(int fd, const void* buffer, size_t size) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  const ssize_t n = real(fd, buffer, size);
  Recorder& r = Rec();
  if (n > 0 && r.on)
    if (auto it = r.files.find(fd); it != r.files.end()) {
      Op op = MakeOp(Op::Write, it->second);
      op.bytes.assign(static_cast<const char*>(buffer), static_cast<size_t>(n));
      op.offset = r.positions[fd];
      r.ops.push_back(std::move(op));
      r.positions[fd] += n;
    }
  return n;
}

int fsync(int fd) {
  static auto real = Next<int (*)(int)>("fsync");
  const int result = real(fd);
  Recorder& r = Rec();
  if (result == 0 && r.on) {
    if (auto it = r.files.find(fd); it != r.files.end()) r.ops.push_back(MakeOp(Op::SyncFile, it->second));
    else if (r.dirs.count(fd)) r.ops.push_back(MakeOp(Op::SyncDir));
  }
  return result;
}

int close(int fd) {
  static auto real = Next<int (*)(int)>("close");
  Recorder& r = Rec();
  r.files.erase(fd);
  r.positions.erase(fd);
  r.dirs.erase(fd);
  return real(fd);
}

int rename(const char* from, const char* to) {
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  const int result = real(from, to);
  Recorder& r = Rec();
  auto a = r.NameIn(from), b = r.NameIn(to);
  if (result == 0 && a && b) r.ops.push_back(MakeOp(Op::Rename, *a, *b));
  return result;
}

int unlink(const char* path) {
  static auto real = Next<int (*)(const char*)>("unlink");
  const int result = real(path);
  if (auto name = Rec().NameIn(path); result == 0 && name) Rec().ops.push_back(MakeOp(Op::Unlink, *name));
  return result;
}

}  // extern "C"

namespace {

using Values = std::map<std::string, engine::SettingsStore::Value>;

// The disk as a power cut leaves it: what was synced, plus the unsynced changes in order.
struct Disk {
  struct Inode {
    std::string durable;                // content as of its last fsync
    std::vector<Op> pending;            // Truncate and Write since then
  };
  std::map<int, Inode> inodes;
  std::map<std::string, int> durableNames;  // folder as of its last fsync
  std::map<std::string, int> names;         // folder as the running program sees it
  std::vector<Op> pendingDir;               // Create, Rename, Unlink since the last folder fsync
  int nextInode = 1;

  static std::string Apply(std::string content, const Op& op) {
    if (op.kind == Op::Truncate) return "";
    if (content.size() < static_cast<size_t>(op.offset) + op.bytes.size())
      content.resize(static_cast<size_t>(op.offset) + op.bytes.size(), '\0');
    content.replace(static_cast<size_t>(op.offset), op.bytes.size(), op.bytes);
    return content;
  }

  void Run(const Op& op) {
    switch (op.kind) {
      case Op::Create:
        if (!names.count(op.path)) {
          names[op.path] = nextInode++;
          inodes[names[op.path]];
          pendingDir.push_back(op);
        }
        break;
      case Op::Truncate:
      case Op::Write: inodes[names.at(op.path)].pending.push_back(op); break;
      case Op::SyncFile: {
        Inode& i = inodes[names.at(op.path)];
        for (const Op& p : i.pending) i.durable = Apply(i.durable, p);
        i.pending.clear();
        break;
      }
      case Op::SyncDir:
        durableNames = names;
        pendingDir.clear();
        break;
      case Op::Rename:
        names[op.to] = names.at(op.path);
        names.erase(op.path);
        pendingDir.push_back(op);
        break;
      case Op::Unlink:
        names.erase(op.path);
        pendingDir.push_back(op);
        break;
      default: break;
    }
  }

  // The folder with the first `kept` unsynced directory changes persisted. A Create replayed
  // here names the inode the running program created, which the inode map already holds.
  std::map<std::string, int> FolderKeeping(size_t kept, const std::map<std::string, int>& createdAs) const {
    std::map<std::string, int> folder = durableNames;
    for (size_t k = 0; k < kept; ++k) {
      const Op& op = pendingDir[k];
      if (op.kind == Op::Create) folder[op.path] = createdAs.at(op.path + "#" + std::to_string(k));
      else if (op.kind == Op::Rename) {
        if (folder.count(op.path)) folder[op.to] = folder[op.path];
        folder.erase(op.path);
      } else if (op.kind == Op::Unlink) folder.erase(op.path);
    }
    return folder;
  }

  // What an inode may hold after the cut: its synced content with a prefix of its unsynced
  // changes, the last of them whole, torn (cut after its first byte, a quarter, half, or all
  // but its last byte), or as zeros of the same length (a size that reached the disk ahead
  // of its data).
  std::vector<std::string> ContentsOf(int inode) const {
    const Inode& i = inodes.at(inode);
    std::vector<std::string> out{i.durable};
    std::string content = i.durable;
    for (const Op& op : i.pending) {
      if (op.kind == Op::Write && op.bytes.size() > 1) {
        const size_t n = op.bytes.size();
        for (size_t cut : std::set<size_t>{1, n / 4, n / 2, n - 1}) {
          if (cut == 0 || cut >= n) continue;
          Op torn = op;
          torn.bytes.resize(cut);
          out.push_back(Apply(content, torn));
        }
        Op zeros = op;
        zeros.bytes.assign(op.bytes.size(), '\0');
        out.push_back(Apply(content, zeros));
      }
      content = Apply(content, op);
      out.push_back(content);
    }
    return out;
  }
};

struct CrashCheck {
  long states = 0;
  std::vector<std::string> failures;
};

void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// Replays `ops` and, before each one and after the last, loads every state a cut could leave.
// `versions[j]` is what the store held when flush j ended (versions[0]: before the first).
CrashCheck CheckEveryCut(const std::vector<Op>& ops, const std::vector<Values>& versions, const fs::path& scratch,
                         const std::string& fileName) {
  CrashCheck check;
  Disk disk;
  std::map<std::string, int> createdAs;  // "name#index in pendingDir" -> inode
  int completed = 0;
  bool inFlush = false;
  for (size_t at = 0; at <= ops.size(); ++at) {
    // Allowed: the last completed flush, or the one running when the power went.
    std::vector<const Values*> allowed{&versions[completed]};
    if (inFlush) allowed.push_back(&versions[completed + 1]);
    for (size_t kept = 0; kept <= disk.pendingDir.size(); ++kept) {
      const auto folder = disk.FolderKeeping(kept, createdAs);
      // Every combination of the contents of the inodes the folder names.
      std::vector<std::pair<std::string, std::vector<std::string>>> choices;
      for (const auto& [name, inode] : folder) choices.push_back({name, disk.ContentsOf(inode)});
      std::vector<size_t> pick(choices.size(), 0);
      for (;;) {
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        for (size_t c = 0; c < choices.size(); ++c) WriteFile(scratch / choices[c].first, choices[c].second[pick[c]]);
        ++check.states;
        {
          engine::LogCapture quiet;
          engine::SettingsStore loaded(scratch / fileName);
          bool ok = false;
          for (const Values* v : allowed) ok = ok || loaded.Entries() == *v;
          bool setAside = false;
          for (const auto& e : fs::directory_iterator(scratch))
            setAside = setAside || e.path().filename().string().find(".corrupt") != std::string::npos;
          if (!ok || setAside)
            check.failures.push_back("cut before op " + std::to_string(at) + ", " + std::to_string(kept) +
                                     " folder change(s) kept: " +
                                     (setAside ? "the file was set aside as corrupt" : "a state no flush wrote"));
        }
        size_t c = 0;
        while (c < pick.size() && ++pick[c] == choices[c].second.size()) pick[c++] = 0;
        if (c == pick.size()) break;
      }
    }
    if (at == ops.size()) break;
    const Op& op = ops[at];
    if (op.kind == Op::FlushBegin) inFlush = true;
    if (op.kind == Op::FlushEnd) {
      inFlush = false;
      ++completed;
    }
    if (op.kind == Op::Create && !disk.names.count(op.path))
      createdAs[op.path + "#" + std::to_string(disk.pendingDir.size())] = disk.nextInode;
    disk.Run(op);
  }
  return check;
}

struct PowerCut : ::testing::Test {
  fs::path dir, scratch;
  std::vector<Values> versions;

  void SetUp() override {
    const std::string id = std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir = fs::path(::testing::TempDir()) / ("power_cut_" + id);
    scratch = fs::path(::testing::TempDir()) / ("power_cut_state_" + id);
    fs::remove_all(dir);
    fs::create_directories(dir);
    Rec() = Recorder{};
    Rec().dir = dir.string();
  }
  void TearDown() override {
    Rec().on = false;
    fs::remove_all(dir);
    fs::remove_all(scratch);
  }

  // Flushes that change, add and remove keys, some large enough to take several writes'
  // worth of bytes, recorded with their boundaries.
  void RecordFlushes() {
    engine::SettingsStore store(dir / "settings.dat");
    versions.push_back(store.Entries());
    Rec().on = true;
    for (int j = 1; j <= 5; ++j) {
      store.SetInt("wallet", 1000 * j);
      store.SetFloat("volume", 0.25f * static_cast<float>(j));
      store.SetString("skins", std::string(static_cast<size_t>(j) * 700, static_cast<char>('a' + j)));
      if (j == 3) store.DeleteKey("volume");
      Rec().ops.push_back(MakeOp(Op::FlushBegin));
      ASSERT_TRUE(store.Flush());
      Rec().ops.push_back(MakeOp(Op::FlushEnd));
      versions.push_back(store.Entries());
    }
    Rec().on = false;
  }
};

TEST_F(PowerCut, EveryCutLoadsTheLastCompletedFlushOrTheOneInProgress) {
  RecordFlushes();
  const auto& ops = Rec().ops;
  int syncs = 0, renames = 0;
  for (const Op& op : ops) {
    syncs += op.kind == Op::SyncFile || op.kind == Op::SyncDir;
    renames += op.kind == Op::Rename;
  }
  ASSERT_EQ(renames, 5) << "the interposer saw the store's calls";
  ASSERT_EQ(syncs, 10) << "each flush syncs its file and its folder";

  const CrashCheck check = CheckEveryCut(ops, versions, scratch, "settings.dat");
  std::printf("power cut: %ld crash states checked over %zu recorded calls\n", check.states, ops.size());
  RecordProperty("crash_states", static_cast<int>(check.states));
  EXPECT_TRUE(check.failures.empty()) << check.failures.size() << " bad states, the first: " << check.failures.front();
}

// The checker itself: a store that skipped its fsyncs would lose a completed flush or leave
// a torn file, and the same states must show it.
TEST_F(PowerCut, TheCheckCatchesAStoreThatDoesNotSync) {
  RecordFlushes();
  std::vector<Op> unsynced;
  for (const Op& op : Rec().ops)
    if (op.kind != Op::SyncFile && op.kind != Op::SyncDir) unsynced.push_back(op);
  const CrashCheck check = CheckEveryCut(unsynced, versions, scratch, "settings.dat");
  EXPECT_FALSE(check.failures.empty()) << "over " << check.states << " states";
}

}  // namespace
