/*
 * create() asks the installed factory first, with an empty factory meaning none, otherwise builds
 * a QtVideoPlayer; setFactory replaces that single function-local factory.
 */
#include "services/VideoPlayer.h"

#include "services/QtVideoPlayer.h"

namespace {
VideoPlayer::Factory &installedFactory()
{
    static VideoPlayer::Factory factory;
    return factory;
}
} // namespace

std::unique_ptr<VideoPlayer> VideoPlayer::create()
{
    if (const Factory &factory = installedFactory())
        return factory();
    return std::make_unique<QtVideoPlayer>();
}

void VideoPlayer::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}
