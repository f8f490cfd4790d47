#pragma once

#include "services/MediaBackends.h"

#include <QString>

#include <functional>

// Finds and loads the media module (see MediaBackends) on first use: the
// library korvane_media beside the executable. Loading it prints one console
// line; a module that is missing, damaged (cut short, so loading it would
// crash), fails to load or belongs to another build prints why, and the app
// goes on without sound, system speech, video and QQ sign-in (each says it
// cannot play or start). Safe from any thread; the module, once loaded, stays
// loaded.
namespace MediaModule {

// What is known about the module so far. Missing and Unusable are final.
enum class Status {
    // Not looked at yet, or the file looks whole but has not been loaded.
    Unknown,
    Loaded,
    // No module file where the app looks.
    Missing,
    // A file is there, but it is damaged, will not load or is another build's.
    Unusable,
};

// The module's factory, loading it on the first call; null without a module.
const MediaBackends::Factory *factory();

Status status();
inline bool isUnusable(Status status)
{
    return status == Status::Missing || status == Status::Unusable;
}

// Looks at the module file without loading it, so a start can tell at once
// that the module is missing, damaged or another library (one that does not
// even name the entry point): file work, keep it off the UI thread. Returns
// the status it leaves; a sound-looking file stays Unknown until factory()
// loads it.
Status check();

// Calls `listener` once, on whichever thread found out, when the module
// turns out to be missing or unusable (at once when that is known already).
// One listener; a new one replaces the old, an empty one removes it.
void setUnusableListener(std::function<void(Status)> listener);

// Why factory() is null: the text a player reports when asked to play.
QString missingText();
// Whether a player's or speech failure `reason` is missingText().
bool isMissingText(const QString &reason);
// What the learner is told when the module is missing or unusable: the
// reason alone ("此安装缺少媒体组件"), and the whole notice with what is off
// and what helps. Unknown reads as missing.
QString learnerReason(Status status);
QString learnerText(Status status);

// Whether the library file at `path` could be mapped without reading past
// its end: an ELF or PE file whose loadable parts all lie inside the file.
// A file cut short is mapped beyond its end and crashes the process on first
// touch (SIGBUS), so such a file is never handed to the loader. `why` says
// what is wrong.
bool isWholeLibrary(const QString &path, QString *why = nullptr);

// The module's file name in `folder` on this platform (libkorvane_media.so,
// korvane_media.dll).
QString filePath(const QString &folder);

// Tests: forget the module found so far and look in `folder` (empty: beside
// the executable) on the next factory() call, or use `given` (null: look for
// the module again) without loading anything.
void lookIn(const QString &folder);
void use(const MediaBackends::Factory *given);

} // namespace MediaModule
