#pragma once

#include "Archive/LibArchive/LibArchive.h"
#include "Core/Localization.h"

namespace LibArchiveSupport {

// Runs one call of the bridge: memory running out ends it with the bridge's own failure.
template <typename Step> auto guarded(Step &&step)
{
    return withinMemory(step, [] { return LibArchive::ArchiveError::failed(L("메모리 부족")); });
}

} // namespace LibArchiveSupport
