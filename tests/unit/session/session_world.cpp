/*
 * Builds an isolated session for one test. The constructor points HOME and the XDG folders at a
 * temporary home and copies the placeholder photo into the program folder. It then saves a 64×48
 * PNG as the user's wallpaper, opens the registry file, records that wallpaper as the desktop, and
 * creates the session wired to the test's clock, screens, report list and PostedQueue. Functions
 * the session posts wait in the queue until Settle runs them on the test's thread. Desktop,
 * SetDesktop, SetSlots and AddLayout read and write the registry and album files under the
 * temporary home.
 */
#include "tests/unit/session/session_world.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "model/core/bitmap.h"
#include "model/picture_io/picture_io.h"
#include "model/settings/albums.h"
#include "model/settings/layers_info.h"

namespace pictaro::testing {
namespace {

// The one registry key that both Desktop and SetDesktop use for the three wallpaper values.
constexpr char kDesktopKey[] = "Control Panel\\Desktop";

}  // namespace

// The function is queued under the lock and waiters are woken only after it is released; queued
// functions run in posting order, each once.
void PostedQueue::Post(std::function<void()> function) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    functions_.push_back(std::move(function));
  }
  posted_.notify_all();
}

// The deadline is fixed once, so `timeout` bounds the whole run, not each wait; `done` is checked
// before every function.
bool PostedQueue::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate form returns false only when the deadline passed and the queue is still empty,
    // so spurious wake-ups are harmless.
    if (!posted_.wait_until(lock, deadline, [this] { return !functions_.empty(); })) return false;
    std::function<void()> function = std::move(functions_.front());
    functions_.pop_front();
    // The lock is dropped before the call, so a posted function may itself call Post without
    // deadlocking.
    lock.unlock();
    function();
  }
  return true;
}

SessionWorld::SessionWorld(bool loadHookLibrary) {
  // These are set before anything reads them, so every path derived from them falls inside the
  // temporary home; the final 1 overwrites an existing value.
  setenv("HOME", home_.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home_.path() + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home_.path() + "/.local/share").c_str(), 1);
  setenv("PICTARO_DESKTOP_BACKEND", "headless", 1);
  std::filesystem::copy_file(std::string(PICTARO_SOURCE_DIR) + "/data/app/VarPhoto.JPG",
                             program() + "VarPhoto.JPG");
  userWallpaper = home_.file("mine.png");
  // Each pixel is (x*4) | (y<<10); x*4 stays below 1024, so no two pixels match, e.g. (3,2) gives
  // 12 | 2048 = 2060.
  Bitmap picture(64, 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, static_cast<std::uint32_t>(x * 4 | y << 10));
  }
  SavePng(userWallpaper, picture);
  // The folder must exist before RegistryFile is opened on a path inside it.
  std::filesystem::create_directories(home_.path() + "/.config/Pictaro");
  registry = std::make_unique<RegistryFile>(home_.path() + "/.config/Pictaro/registry.reg");
  // Until the session changes it, Desktop() returns userWallpaper + " 2 0".
  SetDesktop(userWallpaper, 2, 0);
  // The lambdas capture `this`, so `screens` and `openDesktop` are read when the session calls
  // them, not copied here.
  session = std::make_unique<CorvanaSession>(CorvanaSessionParts{
      .programFolder = program(),
      .listFolder = program(),
      .clock = clock,
      .screens = [this] { return screens; },
      .post = [this](std::function<void()> function) { queue.Post(std::move(function)); },
      .report = [this](const std::string& error) { reports.push_back(error); },
      .openSettings = {},
      .openDesktop = [this](TRegConfig& config) -> std::unique_ptr<DesktopBackend> {
        return openDesktop ? openDesktop(config) : nullptr;
      },
      .renderThreads = 2,
      .loadHookLibrary = loadHookLibrary});
}

SessionWorld::~SessionWorld() {
  // Shutdown runs while the queue, clock and reports captured by the session's callbacks are still
  // alive; the reset then ends the session before those members go.
  if (session) session->Shutdown();
  session.reset();
}

void SessionWorld::Start() { session->Start(); }

void SessionWorld::Settle() {
  // Throws rather than returning false, so a session that stays busy past the queue's 30 second
  // default stops the test.
  if (!queue.RunUntil([this] { return session->Idle(); })) {
    throw std::runtime_error("the session did not become idle");
  }
}

// For example "/tmp/h/mine.png 2 0" right after construction.
std::string SessionWorld::Desktop() const {
  return registry->readString(kDesktopKey, "Wallpaper") + " " +
         registry->readString(kDesktopKey, "WallpaperStyle") + " " +
         registry->readString(kDesktopKey, "TileWallpaper");
}

void SessionWorld::SetDesktop(const std::string& path, int style, int tile) {
  registry->writeString(kDesktopKey, "Wallpaper", path);
  registry->writeString(kDesktopKey, "WallpaperStyle", std::to_string(style));
  registry->writeString(kDesktopKey, "TileWallpaper", std::to_string(tile));
}

void SessionWorld::SetSlots(int id, const std::vector<TRect>& slots) {
  // Layout `id` lives in the albums folder as "<id>.ini", e.g. 3 gives Albums() + "3.ini"; the
  // batch holds every write in memory until commit writes the file once.
  TLayersInfo layout(Albums() + std::to_string(id) + ".ini");
  IniFile::Batch save = layout.BeginSave();
  layout.SetLayersCount(static_cast<int>(slots.size()));
  for (std::size_t i = 0; i < slots.size(); ++i) {
    layout.WriteLayer(static_cast<int>(i), slots[i], "");
  }
  save.commit();
}

int SessionWorld::AddLayout(const std::string& name, const std::vector<TRect>& slots) {
  // The new id comes from Albums.ini in the same folder, so SetSlots fills the layout file that
  // AddAlbum made for it.
  const int id = TAlbums(Albums() + "Albums.ini").AddAlbum(name);
  SetSlots(id, slots);
  return id;
}

}  // namespace pictaro::testing
