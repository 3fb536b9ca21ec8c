#pragma once

#include <string>

namespace quillmoor {

// Where the program folder is. A build or an unpacked copy keeps its data
// beside the executable; an installed copy has it read-only in
// <prefix>/share/quillmoor, and every user of the machine gets a program
// folder of their own, $XDG_DATA_HOME/quillmoor (~/.local/share/quillmoor):
// their own set.ini and database (scores, logins, settings), links to the
// shipped read-only files and folders, and a material folder of their own
// whose shipped files are links, so that material a teacher puts there is found
// beside what was shipped. All paths here are UTF-8 with a trailing '/'.

// $XDG_DATA_HOME/quillmoor/ when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/quillmoor/; "" when neither is usable.
std::string UserFolderPath(const char* xdg_data_home, const char* home);

// The school's central settings for the executable in `exe_folder` when it
// is installed (<prefix>/bin beside <prefix>/share/quillmoor): set.ini in
// the prefix's configuration folder, /etc/quillmoor/ for /usr (and for any
// .../usr), <prefix>/etc/quillmoor/ otherwise. "" for a build or unpacked
// folder, which has no central settings.
std::string CentralSettingsPath(const std::string& exe_folder);

// Makes `user` a program folder over `shipped`, creating it when missing.
// set.ini and the database are copied at the first start; later starts give
// set.ini the keys the shipped one gained and the database the shipped
// catalogue, leaving every setting, score and login the user has. Links to
// shipped files are made, re-pointed or (when their file is gone) removed; a
// file or folder of the user's own is never touched, even where a shipped one
// of the same name would go. The central settings file `central` (none: "",
// or a file that is not there) is laid over the user's set.ini at every
// start (ApplyCentralSettings). False with one line in *error when the folder
// cannot be made; what was done up to there stays and is finished next time.
bool PrepareUserFolder(const std::string& shipped, const std::string& user, const std::string& central,
                       std::string* error);

// The program folder to run from: the shipped folder when it is the
// executable's own and can be written, else the user folder, prepared. When
// that fails (*error says why) it is the shipped folder, where the start-up
// check tells the learner that nothing will be kept.
std::string ChooseProgramFolder(const std::string& exe_folder, const char* xdg_data_home, const char* home,
                                std::string* error);

}  // namespace quillmoor
