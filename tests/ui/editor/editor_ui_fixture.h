/*
 * Builds a private user for the editor's widget tests inside a scratch folder. The folder holds a
 * settings file, an albums folder whose Albums.ini makes album 3, "Family", the current one, and a
 * program folder with the shipped placeholder, the icons and a "Wood" frame group. Setup() hands a
 * window an EditorSetup whose configuration opens that same settings file and whose port messages
 * land in posted instead of going out. PressInNextDialog clicks a button in a modal dialog once
 * that dialog is up.
 */
#pragma once
// A user of its own for the editor's widget tests: settings, albums folder with "Albums.ini" and
// layout files, and a program folder with the placeholder, the icons and a small frame collection.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_setup.h"
#include "model/core/file_io.h"
#include "model/settings/reg_config.h"
#include "platform/registry_file.h"
#include "tests/unit/editor/editor_fixture.h"

namespace pictaro::testing {

class EditorWorld {
 public:
  EditorWorld() {
    setenv("PICTARO_TEST_NO_MODAL", "1", 1);
    namespace fs = std::filesystem;
    fs::create_directories(albums());
    fs::create_directories(program() + "Frames/Wood");
    fs::copy_file(ShippedPlaceholder(), program() + "VarPhoto.JPG");
    fs::copy(std::string(PICTARO_SOURCE_DIR) + "/data/app/icons", program() + "icons",
             fs::copy_options::recursive);
    // Two groups are listed, but only Wood gets a folder, so Empty is the group without pictures
    // that the dialog tests switch to.
    WriteFileAtomically(program() + "Frames/frames.ini", "[frames]\nWood=\nEmpty=\n");
    // The tests expect oak.png and its mask oak_mask.jpg here, with the frame picture at 4:3
    // proportions.
    MakeFrameFixture(program() + "Frames/Wood/", "oak", 0, 400, 300, 400, 300);
    // With CurrentAlbumId 3 the editor opens layout 3, captioned with the name Family, unless its
    // command line names another.
    WriteFileAtomically(albums() + "Albums.ini", "[main]\nCurrentAlbumId=3\nLastId=3\n[3]\nName=Family\n");
    auto config = OpenConfig();
    config->WriteString("AlbumsPath", albums());
    config->WriteString("OriginalWp", "");
  }

  // Each path ends in '/', so callers append file names directly.
  std::string albums() const { return scratch.path() + "albums/"; }
  std::string program() const { return scratch.path() + "app/"; }
  std::string layout(int id) const { return albums() + std::to_string(id) + ".ini"; }

  // Each call opens a new config over the same registry.reg, so what the constructor wrote is what
  // the window reads.
  std::unique_ptr<TRegConfig> OpenConfig() const {
    return std::make_unique<TRegConfig>(std::make_shared<RegistryFile>(scratch.path() + "registry.reg"),
                                        nullptr);
  }

  EditorSetup Setup(QStringList arguments = {}) {
    EditorSetup setup;
    setup.programFolder = program();
    setup.arguments = std::move(arguments);
    setup.screen = {1920, 1080};
    setup.desktopColour = 0x404040;
    // Both lambdas capture this, so the world must outlive any window built from the setup.
    setup.openConfig = [this] { return OpenConfig(); };
    // Every message is recorded and reported as delivered; the tests count and compare posted.
    setup.postToCorvana = [this](const PortMessage& message) {
      posted.push_back(message);
      return true;
    };
    return setup;
  }

  std::vector<PortMessage> posted;
  EditorScratch scratch;
};

// Presses the button `name` of the modal dialog that is about to open.
inline void PressInNextDialog(const char* name) {
  // A zero-delay shot runs once the event loop turns, which happens inside the dialog's own modal
  // loop. If no modal widget is up yet, the function posts itself again and retries on the next
  // pass. A missing button is ignored.
  QTimer::singleShot(0, [name] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return PressInNextDialog(name);
    if (auto* button = dialog->findChild<QPushButton*>(name)) button->click();
  });
}

}  // namespace pictaro::testing
