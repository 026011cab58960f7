// The online script of the data folder written out at start as an analyser
// and a run-up project, each after its own question, each marked on the data
// disk; then the script's companion settings "scriptEx.cfg" imported. The
// script stays in the data folder (the station measures by it): once both
// questions have been answered for a script, they come again only when the
// script changes.
#pragma once

#include <cstdint>
#include <string>

class OnlineScript;

// "Online" and the script's name, joined by an underscore.
std::wstring online_project_name(const OnlineScript& script);

// The whole step: the script loaded from the data folder (no script: no
// question), both projects offered unless they were for this very script
// already, the board entries taking the script's board settings when any was
// written, then "scriptEx.cfg" imported whether or not a script loaded (the
// file stays). The caller saves the settings.
void update_online_projects();

// The script files of the data folder ("script.k16" and "script.talon") as one
// number that changes with any byte of them; 0 when neither exists.
std::uint64_t online_script_fingerprint();
// The file that keeps the fingerprint of the script whose questions were answered.
std::wstring online_answers_path();

// Asks "Download and overwrite <project> in analyzer?" (`forAnalyser`) or
// "... in runup?"; only Yes writes: `changed` becomes true, the earlier
// project of that name in `projectsFolder` is replaced by one whose root (id
// 0, a measuring place named after the project with the script's place
// chain) holds the script's valid measurements, and the empty "script.qm7"
// marks it in `moduleFolderName` on the data disk. A script name that would
// not make a plain folder name (a separator, "..", a control character)
// writes nothing and is logged.
void write_online_project(const OnlineScript& script, const std::wstring& projectsFolder,
                          const std::wstring& moduleFolderName, bool forAnalyser, bool& changed);
// The same; the box's result (msg_buttons), 0 when nothing was asked.
int offer_online_project(const OnlineScript& script, const std::wstring& projectsFolder,
                         const std::wstring& moduleFolderName, bool forAnalyser, bool& changed);
