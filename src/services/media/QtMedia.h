#pragma once

#include "services/MediaBackends.h"

// The media module's makers, on Qt Multimedia, Qt TextToSpeech and Qt
// HttpServer. Built into the module korvane_media (see MediaModule), and into
// the tests that use it directly.
namespace QtMedia {

std::unique_ptr<MediaBackends::Audio> makeAudio();
std::unique_ptr<MediaBackends::Speech> makeSpeech();
std::unique_ptr<MediaBackends::Video> makeVideo();
std::unique_ptr<MediaBackends::WebServer> makeWebServer();

// All four; the module hands it out.
const MediaBackends::Factory &factory();

} // namespace QtMedia
