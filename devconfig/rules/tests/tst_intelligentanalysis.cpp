// The intelligent-analysis page against the demo platform: requests in
// order and only with a channel, loading each kind onto the form and the
// overlay, Apply with the merge, refusals, and the mended faults (the first
// rule is the one shown and written; a kind whose load failed is not
// written; both overlay limits follow the ability).

#include "ConfigVideoWin.h"
#include "CorvaneTestMain.h"
#include "DevConfigVideoSubWin.h"
#include "DrawShapeManager.h"
#include "DrawTransParentRect.h"
#include "FormIntelligentWidget.h"
#include "IntelligentAnalysis.h"
#include "KPTClientDevIntManager.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "CorvaneResources.h"
#include "PlatformHarness.h"
#include "RegisterDevConfig.h"
#include "SensorVideoWin.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Each test starts its own demo platform, logs in and shows a new page, so rules written by one
// test do not reach the next. A test then gives the page a channel with choose(), picks a kind by
// its list row with chooseKind(), edits the form or the overlay and calls saveConfig(). The
// outcome is read from the showMessageInfo signal, from the platform's journal of requests, and
// from stored(), which asks the platform for what it now holds. The checks follow the calls
// directly, since loading and saving finish before they return.
constexpr int kWait = 30000;
const char kDome[] = "DEV00004_001"; // the seeded rules
const char kCamera[] = "DEV00001_001"; // tripwire holds one line

// Every text of the context "IntelligentAnalysis" comes back marked.
class MarkingTranslator : public QTranslator
{
public:
    // A null string means "no translation here", so Qt goes on to the other translators or the
    // source text for other contexts.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        return QLatin1String(context) == QLatin1String("IntelligentAnalysis")
            ? QStringLiteral("X-") + QLatin1String(source)
            : QString();
    }
    // A QTranslator with no file loaded counts as empty, and installing an empty one sends no
    // language change. Without this override languageChangeRetexts() would wait in vain.
    bool isEmpty() const override { return false; }
};

} // namespace

class TestIntelligentAnalysis : public QObject
{
    Q_OBJECT

private:
    // Declared before the page, so the platform outlives it even when the members are destroyed
    // without cleanup().
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<IntelligentAnalysis> m_page;

    // The classes of the journal's rule requests, in the order received.
    QStringList ruleRequests() const
    {
        // The journal holds one JSON object per line. If it cannot be opened the list is empty,
        // the same result as no requests.
        QFile file(m_platform->dataDir() + QStringLiteral("/journal.jsonl"));
        QStringList out;
        if (!file.open(QIODevice::ReadOnly))
            return out;
        // The text after the last line break is an empty piece; it parses to an empty object with
        // an empty class name and is not matched.
        for (const QByteArray &line : file.readAll().split('\n')) {
            // Both spellings, Tripwire and TripWire, are needed: the ability request uses the
            // first and the parameter request the second. The anchors keep out longer class names.
            static const QRegularExpression rule(QStringLiteral(
                "^Ostrel(Get|Set)(Invade|Perimeter|Tripwire|TripWire|MultiTripwire|MultiTripWire|Loiter|"
                "MultiLoiter|ObjLeft|ObjMoved|SignalBad)(Ability|Param)RequestMessage$"));
            const QString name = QJsonDocument::fromJson(line).object().value("class").toString();
            if (rule.match(name).hasMatch())
                out << name;
        }
        return out;
    }
    // The fields of the newest request of a class. At least one must have been sent, because
    // last() needs an array that is not empty.
    QJsonObject lastFields(const char *className) const
    {
        return m_platform->journalOf(className).last().toObject().value("fields").toObject();
    }
    DrawTransParentRect *overlay() const
    {
        // Null both when the page has no video window yet and when the window carries a different
        // kind of overlay.
        DevConfigVideoSubWin *window = m_page->videoWidget()->videoWindow();
        return window ? qobject_cast<DrawTransParentRect *>(window->transparentRect()) : nullptr;
    }
    FormIntelligentWidget *form() const { return m_page->form(m_page->currentKind()); }
    void open()
    {
        // The platform must run and the login succeed before the page is built, as the page talks
        // through the one shared client.
        m_platform = std::make_unique<PlatformHarness>();
        QVERIFY(m_platform->isRunning());
        QVERIFY(m_platform->login(QStringLiteral("admin"), QStringLiteral("admin123")));
        m_page = std::make_unique<IntelligentAnalysis>();
        m_page->resize(1011, 549);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    void choose(const char *uid)
    {
        OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid);
        QVERIFY2(channel, uid);
        // Giving the page a channel loads the current kind at once: its ability first, then its
        // rules.
        m_page->setConfigParm(channel);
        QVERIFY(overlay());
    }
    // The row number is the kind number, so the order of the list is part of what these tests rely
    // on.
    void chooseKind(int kind) { m_page->listWidget()->setCurrentRow(kind); }
    // The platform's stored info of a kind, as JSON.
    template <typename Request, typename Response>
    QJsonObject stored(const char *uid, bool (KPTClientDevIntManager::*get)(Request &, Response &, int &))
    {
        // The getter is passed as a member pointer, so one helper serves every kind. It sends a
        // real request that also lands in the journal, so it should not run before a test compares
        // the whole list of ruleRequests().
        Request request;
        request.setChannelUID(uid);
        Response response;
        int code = 0;
        (KPTClientDevIntManager::getInstance()->*get)(request, response, code);
        return ostrel::recordToJson(response).value("info").toObject();
    }
    void drawLine(float x1, float y1, float x2, float y2)
    {
        // Points are in overlay pixels, unlike the percent values of setPolygons(). The drag
        // passes through its midpoint before it reaches the end.
        DrawShapeManager &manager = overlay()->manager();
        manager.mousePress(x1, y1);
        manager.mouseMove((x1 + x2) / 2, (y1 + y2) / 2, overlay()->width());
        manager.mouseMove(x2, y2, overlay()->width());
        manager.mouseRelease(x2, y2);
    }

private slots:
    void initTestCase()
    {
        qputenv("PEMQPLAYER_HEADLESS", "1");
        initCorvaneResources();
        registerOstrelMetaTypes();
        registerDevConfigPages();
    }
    void init() { open(); }
    void cleanup()
    {
        // The page goes first, while its platform is still there.
        m_page.reset();
        m_platform.reset();
    }

    void nothingBeforeAChannel()
    {
        // Choosing a kind without a channel changes currentKind() but asks nothing. The exact list
        // after choose() also shows that the earlier choice was not held back and sent later.
        chooseKind(3);
        QCOMPARE(m_page->currentKind(), 3);
        QVERIFY(ruleRequests().isEmpty());
        m_page->listWidget()->setCurrentRow(0);
        choose(kDome);
        QCOMPARE(ruleRequests(),
            QStringList({ "OstrelGetInvadeAbilityRequestMessage", "OstrelGetPerimeterParamRequestMessage" }));
        for (const char *name : { "OstrelGetInvadeAbilityRequestMessage", "OstrelGetPerimeterParamRequestMessage" }) {
            const QJsonObject sent = m_platform->journalOf(name).last().toObject();
            // These requests carry an empty command text and are told apart by their class.
            QCOMPARE(sent.value("cmd").toString(), QString());
            const OstrelDevice *device = KptClient::getInstance()->getDevicesById(4);
            QVERIFY(device);
            QCOMPARE(sent.value("fields").toObject().value("cmu_id").toString(),
                QString::number(device->get_cmu_id()));
            QCOMPARE(sent.value("fields").toObject().value("channel_uid").toString(), QString(kDome));
        }
    }

    // The overlay and the schedule show the first rule, so an Apply
    // without edits writes back both rules exactly as read.
    void applyWithoutEditsKeepsBothRules()
    {
        choose(kDome);
        // Read before saving, so the comparison is with the rules as they were and not with what
        // the Apply just wrote.
        const QJsonObject read = stored(kDome, &KPTClientDevIntManager::getPerimeterParam);
        QCOMPARE(read.value("rules").toArray().size(), 2);
        QVector<QPolygonF> shown;
        m_page->videoWidget()->getPolygons(shown);
        // Two rules are stored but only the first one's polygon is on the overlay. The second must
        // survive in the page's own record, or the Apply would lose it.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().size(), 4);
        QSignalSpy messages(m_page.get(), &IntelligentAnalysis::showMessageInfo);
        m_page->saveConfig();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.first().at(0).toString(), QStringLiteral("TK_UpdateSuccess"));
        QCOMPARE(messages.first().at(1).toInt(), 0);
        const QJsonObject sentInfo = lastFields("OstrelSetPerimeterParamRequestMessage").value("info").toObject();
        // On a mismatch both objects are printed whole, so the field that differs can be found in
        // the output.
        if (sentInfo != read)
            qWarning() << "SENT" << QJsonDocument(sentInfo).toJson(QJsonDocument::Compact) << "READ"
                       << QJsonDocument(read).toJson(QJsonDocument::Compact);
        QCOMPARE(sentInfo, read);
    }

    // The operator adds a polygon, sets sizes and a Sunday morning, applies.
    void drawnRegionAndScheduleAreWritten()
    {
        choose(kDome);
        QVector<QPolygonF> drawn;
        m_page->videoWidget()->getPolygons(drawn);
        QCOMPARE(drawn.size(), 1);
        // A square from 50 to 70 percent, added after the rule's own polygon, so it must be the
        // second shape of the request.
        drawn.append(QPolygonF({ QPointF(50, 50), QPointF(70, 50), QPointF(70, 70), QPointF(50, 70) }));
        m_page->videoWidget()->clearArea(true);
        m_page->videoWidget()->setPolygons(drawn);
        // The form has one pair of sizes for the whole rule; the new shape is expected to carry
        // the 15 as its own minimum.
        form()->findChild<QLineEdit *>("lineEditMinSize")->setText("15");
        form()->findChild<QLineEdit *>("lineEditMaxSize")->setText("600");
        ScheduleTimeParam sunday;
        // Day 0 is Sunday, and 8 * 3600 to 12 * 3600 seconds must be sent as 08-00 to 12-00.
        sunday.setTimeSegments({ ScheduleTimeSegment(0, 8 * 3600, 12 * 3600) });
        // The click makes the schedule dialog. Its save signal is then emitted by hand in place of
        // an operator, and the dialog is hidden by the test.
        form()->findChild<QPushButton *>("pushButtonDeployed")->click();
        QVERIFY(m_page->scheduleDialog());
        emit m_page->scheduleDialog()->signal_SaveTime(sunday);
        m_page->scheduleDialog()->hide();
        const QJsonObject read = stored(kDome, &KPTClientDevIntManager::getPerimeterParam);
        m_page->saveConfig();
        const QJsonObject sent = lastFields("OstrelSetPerimeterParamRequestMessage").value("info").toObject();
        QVERIFY(sent.value("leading_flag").toBool());
        const QJsonObject first = sent.value("rules").toArray().first().toObject();
        const QJsonArray shapes = first.value("shapes").toArray();
        QCOMPARE(shapes.size(), 2);
        QCOMPARE(shapes.at(1).toObject().value("points").toArray().first().toObject().value("x").toDouble(), 50.0);
        QCOMPARE(shapes.at(1).toObject().value("min_size").toInt(), 15);
        QCOMPARE(shapes.at(1).toObject().value("value1").toInt(), 5);
        const QJsonObject block = first.value("rule").toObject();
        QCOMPARE(block.value("schedule").toArray(),
            QJsonArray({ QJsonObject { { "day", 0 }, { "start_time", "08-00" }, { "end_time", "12-00" } } }));
        // The form does not edit the text or the links of a rule. The save has to merge its edits
        // into the loaded rule, as one built afresh would lose both.
        QCOMPARE(block.value("text").toString(), QStringLiteral("carried"));
        QCOMPARE(block.value("links"), read.value("rules").toArray().first().toObject().value("rule").toObject().value("links"));
        // The second rule is not on the form or the overlay and must go back untouched.
        QCOMPARE(sent.value("rules").toArray().at(1), read.value("rules").toArray().at(1));
        // Back on the kind after another, the saved rule is what shows.
        chooseKind(1);
        chooseKind(0);
        // Emptied first, so the count is of the polygons read now and not of those left from
        // above.
        drawn.clear();
        m_page->videoWidget()->getPolygons(drawn);
        QCOMPARE(drawn.size(), 2);
        QCOMPARE(m_page->schedule(), sunday);
    }

    void tripwireLinesAndDirection()
    {
        choose(kDome);
        chooseKind(1);
        // The first two requests belong to kind 0, loaded by choose(), so only those that follow
        // are compared.
        QCOMPARE(ruleRequests().mid(2),
            QStringList({ "OstrelGetTripwireAbilityRequestMessage", "OstrelGetTripWireParamRequestMessage" }));
        auto *combo = form()->findChild<QComboBox *>("comboBox");
        // The seeded line's direction 7 is the overlay's 1: "forward".
        QVERIFY(combo->isEnabled());
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(form()->findChild<QPushButton *>("pushButtonClearRegion")->text(), QStringLiteral("TK_Delete"));
        // A second line; "TK_Delete" removes only the selected one.
        drawLine(100, 200, 400, 220);
        QVector<DrawLineInfo> lines;
        m_page->videoWidget()->getLines(lines);
        QCOMPARE(lines.size(), 2);
        // Drawing a line also selects it, and the delete button acts on this selection.
        QVERIFY(m_page->selectedLine() > 0);
        form()->findChild<QPushButton *>("pushButtonClearRegion")->click();
        lines.clear();
        m_page->videoWidget()->getLines(lines);
        QCOMPARE(lines.size(), 1);

        // Kind 2: one pair; its "TK_Delete" clears every figure.
        chooseKind(2);
        QVector<DrawDoubleLineInfo> pairs;
        m_page->videoWidget()->getDoubleLines(pairs);
        QCOMPARE(pairs.size(), 1);
        // isVisibleTo() tells whether the row would show within the form, whatever the state of
        // the windows around it.
        QVERIFY(form()->findChild<QWidget *>("widgetCrossingTime")->isVisibleTo(form()));
        form()->findChild<QPushButton *>("pushButtonClearRegion")->click();
        pairs.clear();
        m_page->videoWidget()->getDoubleLines(pairs);
        QVERIFY(pairs.isEmpty());
    }

    void setRefusedAndAccepted()
    {
        choose(kDome);
        // The platform is told to answer this class with -5. The message must then carry the
        // translated text and the platform's own code.
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelSetPerimeterParamRequestMessage", "--code", "-5" }));
        QSignalSpy messages(m_page.get(), &IntelligentAnalysis::showMessageInfo);
        m_page->saveConfig();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.first().at(0).toString(), KPTErrorCodeTranslator::getInstance()->translateErrorCode(-5));
        QCOMPARE(messages.first().at(1).toInt(), -5);
        // Switched on with nothing drawn: refused before any request.
        const int sets = m_platform->journalOf("OstrelSetPerimeterParamRequestMessage").size();
        m_page->videoWidget()->clearArea(true);
        m_page->saveConfig();
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("TK_UndefineAlarmRegion"));
        // -1 marks a refusal by the page itself, where the case above passed on the platform's -5.
        QCOMPARE(messages.last().at(1).toInt(), -1);
        // The refused save above is already in the journal, so the count is compared with the one
        // taken just before and not with zero.
        QCOMPARE(m_platform->journalOf("OstrelSetPerimeterParamRequestMessage").size(), sets);
    }

    // The first rule of a kind the camera holds none of: it is drawn in the
    // kind's own mode (not the tripwire's viewed before), refused while on
    // with nothing drawn, and written as drawn, armed the whole week.
    void firstRuleIsDrawnAndSavedAsDrawn()
    {
        choose(kDome);
        // Viewing the tripwire first puts the overlay in a line mode, so the polygon mode checked
        // below must have been set by kind 6.
        chooseKind(1);
        chooseKind(6);
        // Loaded and yet without rules: an empty answer is a success and may be saved, unlike the
        // failed load in failedLoadIsNotWritten().
        QVERIFY(m_page->isKindLoaded());
        QVERIFY(m_page->paramInfo().rules.isEmpty());
        QCOMPARE(overlay()->manager().drawMode(), int(DrawShapeManager::PolygonMode));
        const QVector<ScheduleTimeSegment> week = m_page->schedule().getTimeSegments();
        QCOMPARE(week.size(), 7);
        for (const ScheduleTimeSegment &day : week)
            QCOMPARE(day.getEndTime() - day.getStartTime(), 24 * 3600);
        // The form offers the camera's ranges, not zeros.
        const IntelligentAnalysisAbility &ability = m_page->ability();
        // The range is compared only when the camera supports a minimum size; otherwise the
        // ability gives no figure to expect.
        if (ability.minSize.supported)
            QCOMPARE(form()->findChild<QLineEdit *>("lineEditMinSize")->text(), QString::number(ability.minSize.min));
        // Switching the rule on is what makes an empty overlay an error, so this comes before the
        // save that must be refused.
        form()->findChild<QCheckBox *>("checkBox")->setChecked(true);
        QSignalSpy messages(m_page.get(), &IntelligentAnalysis::showMessageInfo);
        m_page->saveConfig();
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("TK_UndefineAlarmRegion"));
        QVERIFY(m_platform->journalOf("OstrelSetObjMovedParamRequestMessage").isEmpty());
        // The refused save must not leave a half-made rule in the page's record.
        QVERIFY(m_page->paramInfo().rules.isEmpty());

        DrawShapeManager &manager = overlay()->manager();
        for (const QPointF &corner : { QPointF(100, 100), QPointF(300, 100), QPointF(300, 250), QPointF(100, 250) }) {
            // In polygon mode each press and release sets one corner.
            manager.mousePress(float(corner.x()), float(corner.y()));
            manager.mouseRelease(float(corner.x()), float(corner.y()));
        }
        // The right click ends the polygon and adds no corner of its own: four left clicks give
        // four points in the request.
        manager.rightPress(1, 1);
        manager.rightRelease(1, 1);
        QVector<QPolygonF> drawn;
        m_page->videoWidget()->getPolygons(drawn);
        QCOMPARE(drawn.size(), 1);
        m_page->saveConfig();
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("TK_UpdateSuccess"));
        const QJsonObject sent = lastFields("OstrelSetObjMovedParamRequestMessage").value("info").toObject();
        const QJsonArray rules = sent.value("rules").toArray();
        QCOMPARE(rules.size(), 1);
        const QJsonObject rule = rules.first().toObject();
        const QJsonArray shapes = rule.value("shapes").toArray();
        QCOMPARE(shapes.size(), 1);
        QCOMPARE(shapes.first().toObject().value("points").toArray().size(), 4);
        QCOMPARE(rule.value("rule").toObject().value("opening").toBool(), true);
        // The schedule was never opened, so the seven sections are the whole week the page offered
        // for a new rule.
        QCOMPARE(rule.value("rule").toObject().value("schedule").toArray().size(), 7);
        // Read back from the camera, the rule is there with its region.
        const QJsonObject read = stored(kDome, &KPTClientDevIntManager::getRemovalParam);
        // This kind is written by the ObjMoved request but read by getRemovalParam(); the two
        // names belong to the same rules.
        QCOMPARE(read.value("rules").toArray().size(), 1);
        QCOMPARE(read.value("rules").toArray().first().toObject().value("shapes").toArray().size(), 1);
    }

    // A kind whose ability was refused holds no rules and is not
    // written: Apply reports the load's text.
    void failedLoadIsNotWritten()
    {
        choose(kDome);
        // Set before the kind is chosen, because choosing it sends the ability request at once.
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetTripwireAbilityRequestMessage", "--code", "-13" }));
        QSignalSpy messages(m_page.get(), &IntelligentAnalysis::showMessageInfo);
        // The load logs this line when it is refused. QTest also fails the test if the announced
        // message never comes.
        QTest::ignoreMessage(QtInfoMsg, "get ability failed");
        chooseKind(1);
        const QString text = KPTErrorCodeTranslator::getInstance()->translateErrorCode(-13);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.first().at(0).toString(), text);
        QCOMPARE(messages.first().at(1).toInt(), -13);
        QVERIFY(!m_page->isKindLoaded());
        QVERIFY(m_page->paramInfo().rules.isEmpty());
        m_page->saveConfig();
        // Neither this kind nor kind 0, which was loaded before it, may be written: the overlay
        // and the form no longer stand for loaded rules.
        QVERIFY(m_platform->journalOf("OstrelSetTripWireParamRequestMessage").isEmpty());
        QVERIFY(m_platform->journalOf("OstrelSetPerimeterParamRequestMessage").isEmpty());
        QCOMPARE(messages.last().at(0).toString(), text);
        // Apply repeats the text of the failed load but with -1, its own code for a refusal, and
        // not the platform's -13.
        QCOMPARE(messages.last().at(1).toInt(), -1);
        // A successful load lifts the mark.
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetTripwireAbilityRequestMessage", "--clear" }));
        // The list reports only a change of row, so the test leaves kind 1 and comes back to make
        // it load again.
        chooseKind(0);
        chooseKind(1);
        QVERIFY(m_page->isKindLoaded());
    }

    // With a tripwire maximum of one, one line can be drawn and a
    // second is refused; a region kind afterwards draws many vertices.
    void overlayLimitsFollowTheKind()
    {
        choose(kCamera);
        chooseKind(1);
        // Figures loaded from the camera would use up the limit of one, so the overlay is emptied
        // before drawing.
        m_page->videoWidget()->clearArea(true);
        drawLine(100, 100, 300, 120);
        // The second line goes through the same mouse steps as the first and must leave no figure
        // behind.
        drawLine(100, 200, 300, 220);
        QVector<DrawLineInfo> lines;
        m_page->videoWidget()->getLines(lines);
        QCOMPARE(lines.size(), 1);
        chooseKind(0);
        // The tripwire's limit of one must not stay on the overlay, or the polygon below could not
        // get its corners.
        QCOMPARE(overlay()->manager().drawMode(), int(DrawShapeManager::PolygonMode));
        m_page->videoWidget()->clearArea(true);
        DrawShapeManager &manager = overlay()->manager();
        for (int i = 0; i < 10; ++i) {
            // A step of 0.628 is about a tenth of a full turn, so ten clicks go once round a
            // circle of radius 100 about (200, 200). The last, at 5.652, stays clear of the first
            // corner.
            const float angle = float(i) * 0.628f;
            const float x = 200 + 100 * std::cos(angle);
            const float y = 200 + 100 * std::sin(angle);
            manager.mousePress(x, y);
            manager.mouseRelease(x, y);
        }
        manager.rightPress(1, 1);
        manager.rightRelease(1, 1);
        QVector<QPolygonF> polygons;
        m_page->videoWidget()->getPolygons(polygons);
        QCOMPARE(polygons.size(), 1);
        // Ten clicks, ten corners: no click was dropped by a limit left over from the line kind.
        QCOMPARE(polygons.first().size(), 10);
    }

    void kindsShowTheirRows()
    {
        choose(kDome);
        chooseKind(3);
        // The rows are looked up in form() after each choice, so they belong to the kind just
        // chosen.
        QVERIFY(form()->findChild<QWidget *>("widgetTime")->isVisibleTo(form()));
        QVERIFY(form()->findChild<QWidget *>("widgetPath")->isVisibleTo(form()));
        chooseKind(4);
        QVERIFY(form()->findChild<QWidget *>("widgetPeoples")->isVisibleTo(form()));
        chooseKind(7);
        QVERIFY(form()->findChild<QWidget *>("widgetOpen")->isVisibleTo(form()));
        // Kind 7 keeps its on-off row but hides the block named widget, and its overlay takes no
        // new figures.
        QVERIFY(!form()->findChild<QWidget *>("widget")->isVisibleTo(form()));
        QCOMPARE(overlay()->manager().drawMode(), int(DrawShapeManager::NoNewFigures));
    }

    void languageChangeRetexts()
    {
        MarkingTranslator translator;
        // Installing the translator sends a language change to the application, which the widgets
        // receive through the event loop; the compares below therefore retry for a while.
        QCoreApplication::installTranslator(&translator);
        QTRY_COMPARE(m_page->listWidget()->item(0)->text(), QStringLiteral("X-TK_Intrusion"));
        QCOMPARE(m_page->listWidget()->item(7)->text(), QStringLiteral("X-TK_SignalAbnormality"));
        // Without a channel the page stands on kind 0, whose button reads TK_Clear; the tripwire
        // kinds use TK_Delete.
        QTRY_COMPARE(form()->findChild<QPushButton *>("pushButtonClearRegion")->text(), QStringLiteral("X-TK_Clear"));
        // The translator lives on the stack and must leave the application before it goes. If a
        // compare above ends the test early, its destructor takes it out.
        QCoreApplication::removeTranslator(&translator);
    }
};

CORVANE_TEST_MAIN(TestIntelligentAnalysis)
#include "tst_intelligentanalysis.moc"
