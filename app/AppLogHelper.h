#pragma once

#include <QString>
#include <QtGlobal>

// Connects the program's Qt messages to the log library once at start-up:
// makes <configuration folder>/log, initialises the log library from
// config.ini's [Log] group, starts its watch of the level setting and installs
// appMessageHandler. Needs AppConfigHelper.
class AppLogHelper
{
public:
    // The one object: the first call does the whole set-up, later calls
    // return it and do nothing else. Thread-safe; never freed.
    static AppLogHelper *getInstance();

    // The configuration folder as the log library takes it: native
    // separators and exactly one closing separator.
    static QString libraryFolder(const QString &configDir);

protected:
    virtual ~AppLogHelper();

private:
    AppLogHelper();
};

// The program's Qt message handler: every debug, info, warning, critical and
// fatal message goes to the Poco logger "CU" (debug, information with one
// leading blank, warning, error, error). The text is the argument of the
// format, never the format itself. Runs on the thread that wrote the message.
void appMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text);
