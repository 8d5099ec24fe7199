// A page of 50 operation logs with a keyword over 100,000 stored logs, as
// the log page asks it: the answer's time over 20 queries.
#include "DemoPlatform.h"
#include "Median.h"
#include "ZizariSdk.h"

#include <OstrelMessages.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    demo::PlatformOptions options;
    options.dataDir = dir.filePath("platform");
    options.upgradeEndpoint = dir.filePath("yxa-upgrade.json");
    {
        demo::DemoPlatform first;
        if (!first.start(options))
            return 1;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
        db.setDatabaseName(options.dataDir + "/platform.db");
        db.open();
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare("INSERT INTO userlog_entries (create_time, user_name, option_id, note) VALUES (?, ?, ?, ?)");
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < 100000; ++i) {
            insert.addBindValue(now.addSecs(-i % 80000).toString("yyyy-MM-dd HH:mm:ss"));
            insert.addBindValue(i % 3 ? "admin" : "operator");
            insert.addBindValue(1 + i % 17);
            insert.addBindValue(QString("note %1 %2").arg(i).arg(i % 97 ? "plain" : "camera"));
            insert.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("fill");
    demo::DemoPlatform platform;
    if (!platform.start(options))
        return 1;
    char uid[17] = {};
    KPT_GenerateUID(uid, sizeof uid);
    KPT_SDKInit(uid, nullptr, nullptr);
    int handle = 0;
    if (KPT_Login("127.0.0.1", platform.port(), "admin", "admin123", &handle, nullptr, nullptr) != 0)
        return 1;
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<qint64> times;
    for (int run = 0; run < 20; ++run) {
        OstrelGetUserLogRequestMessage request;
        request.page_num = 1 + run % 3;
        request.page_size = 50;
        request.setUserName("admin");
        request.setKeyword("camera");
        request.setBeginTime(now.addDays(-1).toString("yyyy-MM-dd hh:mm:ss").toStdString());
        request.setEndTime(now.toString("yyyy-MM-dd hh:mm:ss").toStdString());
        std::vector<int> ids;
        for (int id = 1; id <= 33; ++id)
            ids.push_back(id);
        request.setLogTypeOptionIDList(ids);
        OstrelGetUserLogResponseMessage answer;
        QElapsedTimer timer;
        timer.start();
        const int code = KPT_SendReqAndRecvResp(handle, request, answer);
        times.push_back(timer.elapsed());
        if (code != 0)
            return 1;
    }
    std::printf("log page of 50 with a keyword over 100,000 logs: median %lld ms, worst %lld ms\n",
        static_cast<long long>(median(times)), static_cast<long long>(percentile(times, 100)));
    KPT_Logout("admin", handle);
    return 0;
}
