#pragma once

// The office's automation interface as the program uses it: reach the office
// that listens on a pipe, load a file into a new window, show that window, or
// else the office's own.
//
// The module tamberlyn-uno.so implements it over UNO, the office's component
// model. The program loads the module only when it first hands a file over,
// so that start-up never loads the office's libraries, and it still starts
// when the module is missing. Only standard C++ crosses between the two (both
// are built together): texts are UTF-8, and no exception leaves a call.

#include <memory>
#include <string>

namespace OfficeAutomation {

// Raised whenever a class below changes shape.
constexpr int InterfaceVersion = 3;

// What a call came to. `message` is the office's own description of a
// failure, as far as it gave one.
struct Outcome
{
    bool ok = false;
    std::string message;
};

// A document the office has loaded. Destroying it releases every reference we
// hold; the document and its window stay open.
class Document
{
public:
    virtual ~Document() = default;

    // Makes the document's window visible, maximized and the active window.
    virtual Outcome show() = 0;
};

// The office's desktop, reached through the pipe. Destroying it releases every
// reference we hold; the office goes on running.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Loads the file at the absolute `path` itself (not a new document based
    // on it) into a new window that stays hidden until show(). The office asks
    // the user nothing: whatever it would ask about comes back as a failure.
    // Returns null, with the reason in `outcome`, when the file was not loaded.
    virtual std::unique_ptr<Document> load(const std::string &path, Outcome &outcome) = 0;

    // Brings the office's window to the front: the one the user had in front
    // last, else any it shows. When it shows none, it opens its Start Center,
    // as it does when started without a document.
    virtual Outcome show() = 0;
};

class Connector
{
public:
    enum class Reach {
        Connected,
        // Nothing listens on the pipe yet: an office that is starting.
        NotListening,
        // Anything else; the message says what.
        Failed,
    };

    virtual ~Connector() = default;

    // Makes ready our own side of a connection, which takes a while the
    // first time, without reaching for the office: done while the office
    // starts, it is not waited for afterwards. Sends nothing anywhere. False,
    // with the reason in `message`, when our side cannot be made: no office
    // can be reached then, however long we wait for its pipe.
    virtual bool prepare(std::string &message) = 0;

    // One attempt to reach the office that accepts connections on the pipe
    // `pipeName`, and to take hold of its desktop. Does not wait for an office
    // that is starting; one that is stopped or hung holds it (the caller bounds
    // that wait).
    virtual std::unique_ptr<Desktop> connect(const std::string &pipeName, Reach &reach, std::string &message) = 0;
};

} // namespace OfficeAutomation

// The name of the module's one entry point, and its type: a new connector for
// the office installed in `officeProgramFolder` (the folder of its soffice),
// or null when the module was built for another InterfaceVersion. The caller
// owns the connector.
#define TAMBERLYN_OFFICE_CONNECTOR_ENTRY "tamberlyn_office_connector"
extern "C" {
typedef OfficeAutomation::Connector *(*TamberlynOfficeConnectorEntry)(int interfaceVersion,
                                                                      const char *officeProgramFolder);
}
