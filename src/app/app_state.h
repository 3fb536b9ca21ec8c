#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "net/client_socket.h"
#include "store/function_record.h"
#include "wubi/code_table.h"

namespace quillmoor {

class DbConnection;
class ExercisePage;
class MainWindow;
class SettingsDialog;
class LoginDialog;
class ScoreViewer;
class Prompter;
class ScreenControl;

// A rectangle in window coordinates, right and bottom exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// Values of ControlState.
inline constexpr int kNoControl = 0;
inline constexpr int kServerConnected = 1;
inline constexpr int kServerDriven = 2;

// The settings file's section and its name in the program folder.
inline constexpr std::string_view kSettingsFile = "set.ini";
inline constexpr std::string_view kSettingsSection = "QUILLMOOR";

// The application-wide state: one instance for the whole process (made by
// main), read by every subsystem through a reference. Owns the settings, the
// database connection and the classroom socket. Everything here belongs to the
// user-interface thread except ConnectMode and ServerIP, which the discovery
// listener also changes, and only while holding `lock`; the connect operation
// holds it as well. Texts are GBK.
class AppState {
 public:
  // Called after each step of Init with the step's name (for start-up timing
  // and for tests that check the order).
  using StepHook = std::function<void(std::string_view step)>;

  AppState();
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;
  // Closes and deletes the database connection. The discovery listener must
  // have been stopped before.
  virtual ~AppState();

  // The start-up sequence: program folder (kept when already set), screen
  // check, settings, database, then the tables of the later subsystems.
  // Returns false when the screen is too small: the message has been shown
  // through `prompter`, nothing else was loaded, and the caller ends the
  // process at once.
  bool Init(ScreenControl& screen, Prompter& prompter, const StepHook& hook = nullptr);

  // Reads every key of set.ini in AppFolder, builds ConnectionString and
  // applies the derived rules. A missing file or key gives the defaults.
  void LoadSettings();
  // Writes the exercise defaults and the eight colours back to set.ini; every
  // other key of the file stays as it is. A file that cannot be written is not
  // reported: the values stay changed in memory.
  void SaveSettings();

  // The database connection, never null; until it is opened (or when it
  // cannot be) every statement on it fails and every query is empty. Init
  // makes it the program's shared connection (ProgramDatabase).
  DbConnection* Database() const { return database_.get(); }
  // Replaces the connection (null: a fresh unopened one), closing the old one.
  void SetDatabase(std::unique_ptr<DbConnection> db);

  int ControlState = kNoControl;
  int SkinMode = 0;  // 1 screen below 1024x768, 2 at least 1024x768

  // At most one of each exists; not owned here.
  MainWindow* main_window = nullptr;
  LoginDialog* login_dialog = nullptr;
  SettingsDialog* settings_dialog = nullptr;
  ScoreViewer* score_viewer = nullptr;

  FunctionRecord CurrentFunction;  // FID -1 until the first navigation
  std::string AppFolder;           // with a trailing separator
  CodeTable code_tables;           // Wubi code tables, loaded at start-up
  // The skin tables live in ProgramSkin() (skin/skin_catalogue.h).
  std::string ConnectionString;
  ExercisePage* CurrentExercise = nullptr;  // owned by the main window's pages

  // Classroom connection; ConnectMode and ServerIP only under `lock`.
  int ConnectMode = 0;
  std::string ServerIP;
  int ServerPort = 0;
  int ServerLoginState = 0;  // 0 no login wanted, 1 wanted or sent, 2 accepted, -1 refused
  ClientSocket client_socket;
  std::array<uint8_t, 528> ServerAssignment{};
  std::string ServerText;

  std::string LoginId;
  std::string LoginCode;

  // Exercise defaults (0 until the settings are read).
  int ExerciseTime = 0;  // seconds
  int ContrastMode = 0;
  int ScrollMode = 0;
  int PromptType = 0;
  int RepeatMode = 0;
  int RandomMode = 0;
  int ShowKeyboard = 0;

  // Text colours 0x00BBGGRR; a background of -1 is transparent.
  int TextNormalColor = 0;
  int TextNormalBackColor = 0;
  int TextFinishedColor = 0;
  int TextFinishedBackColor = 0;
  int TextSelectedColor = 0;
  int TextSelectedBackColor = 0;
  int TextErrorColor = 0;
  int TextErrorBackColor = 0;

  Rect MainClientRect;

  std::mutex lock;

 private:
  std::unique_ptr<DbConnection> database_;
};

}  // namespace quillmoor
