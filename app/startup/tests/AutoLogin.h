#pragma once

#include "ProgramSandbox.h"
#include "TestFiles.h"

#include <ZizariSdk.h>

#include <QDir>

// config.ini for a sandboxed program that logs in automatically as the
// administrator to a platform's port, with a key the test and the program
// share; extra lines go into [loginSettings]. False when it cannot be written.
inline bool writeAutoLogin(ProgramSandbox &box, int port, const QString &extraLogin = QString())
{
    const QString key = box.root() + "/transkey";
    box.environment().insert("ZIZARI_TRANSKEY_FILE", key);
    qputenv("ZIZARI_TRANSKEY_FILE", key.toUtf8());
    const QString password = QString::fromStdString(KPT_TransEncrypt("admin123"));
    if (!password.startsWith("KT1:") || !QDir().mkpath(box.configDir()))
        return false;
    return TestFiles::write(box.configDir() + "/config.ini",
        QStringLiteral("[Log]\nType=3\nLevel=CU:6\n[loginSettings]\nloginRememberPass=true\n"
                       "loginAuto=true\nusername=admin\npassword=%1\nserverIp=127.0.0.1\nserverPort=%2\n"
                       "LanguageID=31\n%3")
            .arg(password)
            .arg(port)
            .arg(extraLogin)
            .toUtf8());
}
