/*
 * Holds one shared table of the four makers, which the module's exported entry hands out.
 */
#include "services/media/QtMedia.h"

const MediaBackends::Factory &QtMedia::factory()
{
    static const MediaBackends::Factory makers{&QtMedia::makeAudio, &QtMedia::makeSpeech, &QtMedia::makeVideo,
                                               &QtMedia::makeWebServer};
    return makers;
}
