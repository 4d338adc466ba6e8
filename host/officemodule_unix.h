#pragma once

// The office automation module (tamberlyn-uno.so, host/uno/), brought in from
// the program folder at the first hand-over, so that start-up never loads the
// office's libraries and the program still starts without it.

#include <QString>

#include <memory>

namespace OfficeAutomation {
class Connector;
}

// Loads the module and asks it for a connector to the office installed in
// `officeProgramFolder`. Throws Failure when the module cannot be loaded or
// belongs to another version of the program. The module stays loaded for the
// rest of the run: the office's libraries it brings in keep threads of their
// own, which must not lose their code under them.
std::unique_ptr<OfficeAutomation::Connector> LoadOfficeAutomation(const QString &officeProgramFolder);
