// The office automation module: OfficeAutomation over UNO, through a pipe
// connection to the office (the "urp" protocol). Built as a plug-in that the
// program loads when it first hands a file to the office.

#include "officeautomation.h"

#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/StartModule.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/task/XInteractionRequest.hpp>
#include <com/sun/star/ucb/InteractiveIOException.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <osl/file.hxx>
#include <osl/mutex.hxx>
#include <rtl/bootstrap.hxx>
#include <rtl/ref.hxx>
#include <rtl/ustring.hxx>

#include <cctype>
#include <csignal>
#include <mutex>
#include <vector>

namespace uno = css::uno;
using rtl::OUString;

namespace {

std::string Utf8(const OUString &text)
{
    return std::string(rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr());
}

OUString FromUtf8(const std::string &text)
{
    return rtl::OStringToOUString(rtl::OString(text.data(), sal_Int32(text.size())), RTL_TEXTENCODING_UTF8);
}

// The office appends where in its sources a failure was raised
// (" at ./framework/source/loadenv/loadenv.cxx:189"): of no use to a reader.
std::string WithoutSourceLocation(std::string message)
{
    const std::size_t at = message.rfind(" at ");
    if (at == std::string::npos)
        return message;
    const std::string where = message.substr(at + 4);
    const std::size_t colon = where.rfind(':');
    bool location = colon != std::string::npos && colon + 1 < where.size() && where.find(' ') == std::string::npos;
    for (std::size_t i = colon + 1; location && i < where.size(); ++i)
        location = std::isdigit(static_cast<unsigned char>(where[i])) != 0;
    if (!location)
        return message;
    message.erase(at);
    while (!message.empty() && (message.back() == ' ' || message.back() == ':'))
        message.pop_back();
    return message;
}

std::string Describe(const uno::Exception &failure)
{
    std::string message = WithoutSourceLocation(Utf8(failure.Message));
    return message.empty() ? Utf8(uno::Any(failure).getValueTypeName()) : message;
}

// What the exception being handled says, whatever its kind: called inside a
// catch block.
std::string DescribeCaught()
{
    try {
        throw;
    } catch (const uno::Exception &failure) {
        return Describe(failure);
    } catch (const cppu::BootstrapException &failure) {
        return Utf8(failure.getMessage());
    } catch (const std::exception &failure) {
        return failure.what();
    } catch (...) {
        return "an unknown error";
    }
}

const char *DescribeIoError(css::ucb::IOErrorCode code)
{
    switch (code) {
    case css::ucb::IOErrorCode_NOT_EXISTING:
    case css::ucb::IOErrorCode_NOT_EXISTING_PATH:
        return "the file does not exist";
    case css::ucb::IOErrorCode_ACCESS_DENIED:
    case css::ucb::IOErrorCode_CANT_READ:
        return "the file cannot be read";
    case css::ucb::IOErrorCode_NO_FILE:
        return "this is not a file";
    case css::ucb::IOErrorCode_WRONG_FORMAT:
        return "the file's format is not one the office reads";
    case css::ucb::IOErrorCode_LOCKING_VIOLATION:
        return "the file is locked";
    default:
        return nullptr;
    }
}

// Answers every question the office would ask the user while loading with
// "cancel", and keeps what it was about: the office's own boxes would
// otherwise wait, modal, for someone to answer them, and our call with them.
class DecliningHandler : public cppu::WeakImplHelper1<css::task::XInteractionHandler>
{
public:
    void SAL_CALL handle(const uno::Reference<css::task::XInteractionRequest> &request) override
    {
        const uno::Any question = request->getRequest();
        record(Explain(question));
        const uno::Sequence<uno::Reference<css::task::XInteractionContinuation>> answers = request->getContinuations();
        for (sal_Int32 i = 0; i < answers.getLength(); ++i) {
            const uno::Reference<css::task::XInteractionAbort> abort(answers[i], uno::UNO_QUERY);
            if (abort.is()) {
                abort->select();
                return;
            }
        }
    }

    // The first question asked: the one closest to the cause.
    std::string firstQuestion()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_questions.empty() ? std::string() : m_questions.front();
    }

private:
    static std::string Explain(const uno::Any &question)
    {
        const OUString type = question.getValueTypeName();
        css::ucb::InteractiveIOException io;
        if (question >>= io) {
            std::string message = WithoutSourceLocation(Utf8(io.Message));
            if (const char *meaning = DescribeIoError(io.Code))
                message = message.empty() ? meaning : std::string(meaning) + " (" + message + ")";
            if (!message.empty())
                return message;
        }
        if (type == "com.sun.star.document.NoSuchFilterRequest")
            return "no filter of the office recognises the file's format";
        if (type == "com.sun.star.document.BrokenPackageRequest")
            return "the file is damaged";
        if (type == "com.sun.star.document.LockedDocumentRequest"
            || type == "com.sun.star.document.OwnLockOnDocumentRequest")
            return "the file is in use";
        uno::Exception failure;
        if (question >>= failure) {
            const std::string message = WithoutSourceLocation(Utf8(failure.Message));
            if (!message.empty())
                return message;
        }
        return "the office asked: " + Utf8(type);
    }

    void record(const std::string &question)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_questions.push_back(question);
    }

    std::mutex m_mutex;
    std::vector<std::string> m_questions;
};

css::beans::PropertyValue Argument(const char *name, const uno::Any &value)
{
    css::beans::PropertyValue argument;
    argument.Name = OUString::createFromAscii(name);
    argument.Value = value;
    return argument;
}

// Brings the window of `frame` to the front, shown, and makes it the
// office's active one.
void BringForward(const uno::Reference<css::frame::XFrame> &frame, bool maximized)
{
    const uno::Reference<css::awt::XWindow> window(frame->getContainerWindow(), uno::UNO_SET_THROW);
    const uno::Reference<css::awt::XTopWindow2> topWindow(window, uno::UNO_QUERY_THROW);
    if (maximized)
        topWindow->setIsMaximized(true);
    else if (topWindow->getIsMinimized())
        topWindow->setIsMinimized(false);
    window->setVisible(true);
    topWindow->toFront();
    frame->activate();
}

bool IsShown(const uno::Reference<css::frame::XFrame> &frame)
{
    if (!frame.is())
        return false;
    const uno::Reference<css::awt::XWindow2> window(frame->getContainerWindow(), uno::UNO_QUERY);
    return window.is() && window->isVisible();
}

class UnoDocument : public OfficeAutomation::Document
{
public:
    explicit UnoDocument(uno::Reference<css::frame::XModel> model) : m_model(std::move(model)) {}

    OfficeAutomation::Outcome show() override
    {
        try {
            const uno::Reference<css::frame::XController> controller(m_model->getCurrentController(),
                                                                     uno::UNO_SET_THROW);
            BringForward(uno::Reference<css::frame::XFrame>(controller->getFrame(), uno::UNO_SET_THROW), true);
            return {true, {}};
        } catch (const uno::Exception &failure) {
            return {false, Describe(failure)};
        }
    }

private:
    uno::Reference<css::frame::XModel> m_model;
};

class UnoDesktop : public OfficeAutomation::Desktop
{
public:
    UnoDesktop(uno::Reference<css::uno::XComponentContext> office, uno::Reference<css::frame::XDesktop2> desktop)
        : m_office(std::move(office)),
          m_desktop(std::move(desktop))
    {}

    std::unique_ptr<OfficeAutomation::Document> load(const std::string &path,
                                                     OfficeAutomation::Outcome &outcome) override
    {
        outcome = {};
        OUString url;
        if (osl::FileBase::getFileURLFromSystemPath(FromUtf8(path), url) != osl::FileBase::E_None) {
            outcome.message = "the path cannot be given to the office: " + path;
            return nullptr;
        }
        const rtl::Reference<DecliningHandler> handler(new DecliningHandler);
        uno::Sequence<css::beans::PropertyValue> arguments(3);
        // The template itself, for editing, not a new presentation from it.
        arguments[0] = Argument("AsTemplate", uno::Any(false));
        // Shown once it is complete, by Document::show().
        arguments[1] = Argument("Hidden", uno::Any(true));
        arguments[2] =
            Argument("InteractionHandler", uno::Any(uno::Reference<css::task::XInteractionHandler>(handler.get())));
        uno::Reference<css::lang::XComponent> component;
        try {
            component = m_desktop->loadComponentFromURL(url, "_blank", 0, arguments);
        } catch (const uno::Exception &failure) {
            // What the office asked about is closer to the cause than what
            // it concluded from our answer.
            const std::string question = handler->firstQuestion();
            outcome.message = question.empty() ? Describe(failure) : question;
            return nullptr;
        }
        const uno::Reference<css::frame::XModel> model(component, uno::UNO_QUERY);
        if (!model.is()) {
            const std::string question = handler->firstQuestion();
            outcome.message = question.empty() ? "the office did not load the file" : question;
            return nullptr;
        }
        outcome.ok = true;
        return std::make_unique<UnoDocument>(model);
    }

    OfficeAutomation::Outcome show() override
    {
        try {
            uno::Reference<css::frame::XFrame> frame = shownFrame();
            if (!frame.is())
                frame = openStartCenter();
            BringForward(frame, false);
            return {true, {}};
        } catch (const uno::Exception &failure) {
            return {false, Describe(failure)};
        }
    }

private:
    // The window the user had in front last, else any window the office
    // shows; documents loaded hidden do not count.
    uno::Reference<css::frame::XFrame> shownFrame()
    {
        const uno::Reference<css::frame::XFrame> active = m_desktop->getActiveFrame();
        if (IsShown(active))
            return active;
        const uno::Reference<css::frame::XFrames> frames(m_desktop->getFrames(), uno::UNO_SET_THROW);
        for (sal_Int32 i = 0; i < frames->getCount(); ++i) {
            uno::Reference<css::frame::XFrame> frame;
            if ((frames->getByIndex(i) >>= frame) && IsShown(frame))
                return frame;
        }
        return {};
    }

    // The Start Center in a window of its own, as the office opens it when
    // started without a document. Its URL (private:factory/startmodule)
    // cannot be loaded from outside: the office's type detection turns it
    // away.
    uno::Reference<css::frame::XFrame> openStartCenter()
    {
        const uno::Reference<css::frame::XFrame> frame(m_desktop->findFrame("_blank", 0), uno::UNO_SET_THROW);
        const uno::Reference<css::awt::XWindow> window(frame->getContainerWindow(), uno::UNO_SET_THROW);
        const uno::Reference<css::frame::XController> startCenter =
            css::frame::StartModule::createWithParentWindow(m_office, window);
        // The component first, then the frame to the controller: the office's
        // own order.
        frame->setComponent(uno::Reference<css::awt::XWindow>(startCenter, uno::UNO_QUERY_THROW), startCenter);
        startCenter->attachFrame(frame);
        return frame;
    }

    uno::Reference<css::uno::XComponentContext> m_office;
    uno::Reference<css::frame::XDesktop2> m_desktop;
};

class UnoConnector : public OfficeAutomation::Connector
{
public:
    explicit UnoConnector(std::string programFolder) : m_programFolder(std::move(programFolder)) {}

    bool prepare(std::string &message) override
    {
        message.clear();
        try {
            LocalContext(m_programFolder);
            return true;
        } catch (...) {
            message = DescribeCaught();
        }
        return false;
    }

    std::unique_ptr<OfficeAutomation::Desktop> connect(const std::string &pipeName, Reach &reach,
                                                       std::string &message) override
    {
        reach = Reach::Failed;
        message.clear();
        try {
            const uno::Reference<css::uno::XComponentContext> local = LocalContext(m_programFolder);
            const uno::Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
            const uno::Reference<css::uno::XComponentContext> remote(
                resolver->resolve("uno:pipe,name=" + FromUtf8(pipeName) + ";urp;StarOffice.ComponentContext"),
                uno::UNO_QUERY_THROW);
            auto desktop = std::make_unique<UnoDesktop>(remote, css::frame::Desktop::create(remote));
            reach = Reach::Connected;
            return desktop;
        } catch (const css::connection::NoConnectException &failure) {
            reach = Reach::NotListening;
            message = Describe(failure);
        } catch (...) {
            message = DescribeCaught();
        }
        return nullptr;
    }

private:
    // Our own side of the connection, built once with the office's type
    // library and services: the bridge needs the types of whatever the office
    // sends. Never torn down, since the bridge's threads may outlive any
    // owner at exit.
    static uno::Reference<css::uno::XComponentContext> LocalContext(const std::string &programFolder)
    {
        static std::mutex mutex;
        static uno::Reference<css::uno::XComponentContext> *context = nullptr;
        const std::lock_guard<std::mutex> lock(mutex);
        if (!context) {
            OUString folder;
            if (osl::FileBase::getFileURLFromSystemPath(FromUtf8(programFolder), folder) != osl::FileBase::E_None)
                throw uno::RuntimeException("the office's program folder cannot be read: " + FromUtf8(programFolder));
            rtl::Bootstrap::set("URE_BOOTSTRAP", "vnd.sun.star.pathname:" + FromUtf8(programFolder) + "/fundamentalrc");
            context = new uno::Reference<css::uno::XComponentContext>(
                cppu::defaultBootstrap_InitialComponentContext(folder + "/unorc"));
        }
        return *context;
    }

    std::string m_programFolder;
};

} // namespace

extern "C" SAL_DLLPUBLIC_EXPORT OfficeAutomation::Connector *tamberlyn_office_connector(int interfaceVersion,
                                                                                        const char *officeProgramFolder)
{
    if (interfaceVersion != OfficeAutomation::InterfaceVersion || !officeProgramFolder)
        return nullptr;
    // A write to the pipe of an office that has gone raises SIGPIPE, which
    // would end the whole program; ignored, the write fails and the bridge
    // reports the office gone.
    std::signal(SIGPIPE, SIG_IGN);
    return new UnoConnector(officeProgramFolder);
}
