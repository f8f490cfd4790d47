#pragma once

#include "services/MediaBackends.h"

#include <QString>

// Finds and loads the media module (see MediaBackends) on first use: the
// library korvane_media beside the executable. Loading it prints one console
// line; a module that is missing, fails to load or belongs to another build
// prints why, and the app goes on without sound, system speech, video and
// QQ sign-in (each says it cannot play or start). Safe from any thread; the
// module, once loaded, stays loaded.
namespace MediaModule {

// The module's factory, loading it on the first call; null without a module.
const MediaBackends::Factory *factory();

// Why factory() is null: the text a player reports when asked to play.
QString missingText();

// Tests: forget the module found so far and look in `folder` (empty: beside
// the executable) on the next factory() call, or use `given` (null: look for
// the module again) without loading anything.
void lookIn(const QString &folder);
void use(const MediaBackends::Factory *given);

} // namespace MediaModule
