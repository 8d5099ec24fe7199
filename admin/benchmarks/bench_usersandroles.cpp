// The role editor and the user table on a platform of 2,500 devices with 4
// channels each (10,000 channels more than the fixture's), as the
// administrator:
// - the role editor loading the administrators' role (every channel): goal
//   within 2 s, with no event-loop gap above 100 ms while it loads;
// - saving that role: building the request (goal within 500 ms), and the
//   whole save with the platform's answer;
// - a user page of 100 rows with its one role look-up: goal within 300 ms.
//   build-bench/benchmarks/bench_usersandroles
#include "CuKPTClientUserManager.h"
#include "Median.h"
#include "PlatformHarness.h"
#include "RoleEditWidegt.h"
#include "UserWidget.h"
#include "ZqTableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The editor's load and request building, reached from outside.
class MeasuredRoleEditor : public RoleEditWidegt
{
public:
    using RoleEditWidegt::channelLists;
    using RoleEditWidegt::checkedMenuIds;
    using RoleEditWidegt::doAfterWidgetShow;
    using RoleEditWidegt::libraryMasks;
};

// The longest wait between two ticks of a 10 ms timer while work runs.
class GapProbe : public QObject
{
public:
    GapProbe()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_worst = std::max(m_worst, m_clock.nsecsElapsed() / 1e6);
            m_clock.restart();
        });
    }
    void start()
    {
        m_worst = 0;
        m_clock.start();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return std::max(m_worst, m_clock.nsecsElapsed() / 1e6);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_worst = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PlatformHarness platform;
    if (!platform.isRunning()
        || !platform.control({ "add-devices", "--count", "2500", "--channels", "4", "--user", "admin" })
        || !platform.login()) {
        std::printf("the platform did not start, the devices were not added or the login failed\n");
        return 1;
    }
    // 100 users in all for a full page.
    for (int i = 0; i < 75; ++i) {
        OstrelAddUserRequestMessage request;
        OstrelUser user;
        user.set_user_name(QStringLiteral("bench%1").arg(i, 2, 10, QLatin1Char('0')).toStdString());
        user.set_user_password("secret123");
        user.set_role_id(3);
        request.setUser(user);
        request.addRoleID(3);
        int id = 0;
        CuKPTClientUserManager::getInstance()->addUser(request, id);
    }

    std::vector<double> loads, gaps, builds, saves, pages;
    int channels = 0;
    for (int run = 0; run < 5; ++run) {
        MeasuredRoleEditor editor;
        editor.showDialog(1);
        // The dialog is painted before its load starts (it loads 500 ms after
        // it shows); the load below replaces the timed one.
        QCoreApplication::processEvents();
        GapProbe probe;
        QElapsedTimer timer;
        probe.start();
        timer.start();
        editor.doAfterWidgetShow();
        loads.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
        gaps.push_back(probe.stop());
        if (!editor.isSaveEnabled()) {
            std::printf("the role editor's load failed\n");
            return 1;
        }
        timer.restart();
        OstrelModifyRoleRequestMessage request;
        for (int32_t id : editor.checkedMenuIds())
            request.addMenuPrivilegeID(id);
        for (const auto &entry : editor.channelLists(editor.loadedMap()))
            request.addChannelPrivilegeID(entry.first, entry.second);
        request.setPersonGroupList(editor.libraryMasks());
        builds.push_back(timer.nsecsElapsed() / 1e6);
        channels = int(request.getChannelID().size());
        QString error;
        timer.restart();
        if (!editor.addOrUpdateRole(error)) {
            std::printf("the save failed: %s\n", qPrintable(error));
            return 1;
        }
        saves.push_back(timer.nsecsElapsed() / 1e6);
        editor.close();
    }
    UserWidget page;
    page.resize(1400, 800);
    page.show();
    QCoreApplication::processEvents();
    int rows = 0;
    for (int run = 0; run < 10; ++run) {
        QElapsedTimer timer;
        timer.start();
        page.slotGoToPage(1, 100);
        pages.push_back(timer.nsecsElapsed() / 1e6);
        rows = page.table()->tableWidget()->rowCount();
        QCoreApplication::processEvents();
    }
    std::printf("role editor, administrators' role, %d channels sent\n", channels);
    std::printf("load: median %.0f ms, worst %.0f ms of 5 (goal <= 2000)\n", median(loads),
        *std::max_element(loads.begin(), loads.end()));
    std::printf("longest event-loop gap while loading: median %.0f ms, worst %.0f ms (goal <= 100)\n", median(gaps),
        *std::max_element(gaps.begin(), gaps.end()));
    std::printf("request built: median %.0f ms, worst %.0f ms (goal <= 500)\n", median(builds),
        *std::max_element(builds.begin(), builds.end()));
    std::printf("whole save with the answer: median %.0f ms, worst %.0f ms\n", median(saves),
        *std::max_element(saves.begin(), saves.end()));
    std::printf("user page of %d rows: median %.1f ms, worst %.1f ms of 10 (goal <= 300)\n", rows, median(pages),
        *std::max_element(pages.begin(), pages.end()));
    return 0;
}
