#pragma once

#include "host/powerpointcalls.h"

#include <memory>

class PresentationProgram;
class ProcessStarter;

// PowerPoint with the bounds given; PlatformPresentationProgram uses the
// program's own (PowerPointCalls::Bounds), tests shorter ones.
std::unique_ptr<PresentationProgram> PowerPointProgram(ProcessStarter &processes,
                                                       const PowerPointCalls::Bounds &bounds);
