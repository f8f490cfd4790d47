#include "services/media/QtMedia.h"

#include <QtGlobal>

// The module's one exported symbol (the rest are hidden), found by MediaModule.
extern "C" Q_DECL_EXPORT const MediaBackends::Factory *korvane_media_factory(int version)
{
    return version == MediaBackends::version ? &QtMedia::factory() : nullptr;
}
