/*
 * Drives the PTZ panel through PtzPanelHost and checks what reaches the demo platform: the
 * requests in its journal and the camera's resulting state. One logged-in platform serves the
 * whole run, while each test gets a new host and panel. A typical test selects a camera, waits
 * with settle() until its ability, preset and cruise answers are handled, works the controls by
 * object name, and compares the journal with a count taken beforehand. Several tests first tell
 * the platform to answer late, never, with an error or with extreme values.
 */
#include "CorvaneTestMain.h"
#include "PtzPanelHost.h"

#include <FormPTZBallWidget.h>

#include <KPTClientDeviceParamManager.h>
#include <KPTErrorCodeTranslator.h>
#include <LogCapture.h>
#include <RegisterPtzTools.h>
#include <liveviewOperatorWinWidget.h>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QtTest>

#include <climits>
#include <memory>

namespace {

// The tests rely on how these cameras differ. Dome A reports speeds 5/100, has a light, the
// presets Door and Gate, and cruises numbered from 0. Dome B reports speeds 0/0, has no light, and
// numbers its cruises from 1. Camera C reports 0/100, and the fixed camera cannot be steered at
// all.
const char *const kDomeA = "DEV00004_001";
const char *const kDomeB = "DEV00002_001";
const char *const kCameraC = "DEV00002_002";
const char *const kFixed = "DEV00001_001";

// The controls the ability and the right decide on.
const char *const kControls[] = { "ptzBallWidget", "pushButtonAmplifier", "pushButtonShrink",
    "pushButtonRingPlus", "pushButtonRingReduce", "pushButtonPerifocus", "pushButtonAfocal",
    "pushButtonFocus", "pushButtonNorth", "pushButtonBrush", "pushButtonLight", "horizontalSlider",
    "lineEdit", "comboBoxFunction", "comboBoxSubFunction", "pushButtonReply", "pushButtonEdited",
    "pushButtonDel", "pushButtonStopCruise" };

// Lists the names from kControls that can be used now, in that order, so a test can compare the
// whole panel with one list. A name without a widget is left out just like a disabled control, so
// an object renamed in the panel has to be renamed in kControls too.
QStringList enabledControls(const PtzPanelHost &host)
{
    QStringList enabled;
    for (const char *name : kControls) {
        const QWidget *w = host.child<QWidget>(name);
        // The pad keeps its own enabled state, so it is asked for that instead of
        // QWidget::isEnabled().
        const auto *pad = qobject_cast<const FormPTZBallWidget *>(w);
        if (w && (pad ? pad->isControlEnabled() : w->isEnabled()))
            enabled << QLatin1String(name);
    }
    return enabled;
}

// Returns the shown texts in list order, which lets a test check names, numbering and the number
// of entries in one comparison.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

// The PTZ panel as the live view hosts it, against the demo platform.
class TestPtzPanel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order they are declared, with init() and cleanup() around
    // each test and each data row. The order matters because the platform is shared:
    // cruisesListedByNumber() expects just Door and Gate, and so has to run before
    // presetAddedAndCalled() stores Lobby.
    void initTestCase();
    void init();
    void cleanup();
    void abilityAskedOncePerSelection();
    void sliderFollowsAbility_data();
    void sliderFollowsAbility();
    void buttonsSendTheirCodes();
    void cruisesListedByNumber();
    void padMovesTheCamera();
    void fixedCameraStaysDisabledQuietly();
    void presetAddedAndCalled();
    void deleteTakesTheSelectedPreset();
    void failedDeleteFetchesAgain();
    void cruiseSavedOnlyWhenChanged();
    void cruiseStartsByItsNumber();
    void cruiseEditorOpensOnTheChosenCruise();
    void position3DFollowsTheWindow();
    void restrictedOperatorSendsNothing();
    void lateAnswerOfEarlierChannelIsDropped();
    void newChannelStartsDisabled();
    void timeoutKeepsControlsDisabled();
    void failedAbilityShowsItsOwnCode();
    void unplayedWindowSteersNothing_data();
    void unplayedWindowSteersNothing();
    void motionEndsWhenTheWindowStops();
    void oversizedCountsAreBounded();

private:
    // The panel's line on why it cannot steer.
    QString reason() const { return m_host->child<QLabel>("label")->text(); }
    // Declared before m_host so that it is destroyed after it: the host keeps a reference to the
    // platform.
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<PtzPanelHost> m_host;
};

void TestPtzPanel::initTestCase()
{
    // The host's constructor makes the panel through the tool registry, so the factories have to
    // be there before the first init().
    registerPtzTools();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestPtzPanel::init()
{
    // The host connects the panel's signals before it runs initForm(), which is how the single
    // sendServer counted below is seen. With no window selected yet, the panel must start with all
    // controls off and say why.
    m_host = std::make_unique<PtzPanelHost>(*m_platform);
    QVERIFY(m_host->panel());
    m_host->show();
    QCOMPARE(m_host->serverCount, 1);
    QCOMPARE(enabledControls(*m_host), QStringList());
    QCOMPARE(reason(), QStringLiteral("TK_PtzNoPlayingWindow"));
}

void TestPtzPanel::cleanup()
{
    // The host goes after each test, so selections, counted answers and recorded signals do not
    // carry over to the next panel.
    m_host.reset();
}

void TestPtzPanel::abilityAskedOncePerSelection()
{
    const int before = m_host->sentCount("OstrelPTZAbilityRequestMessage");
    QVERIFY(m_host->select(kDomeA));
    QCOMPARE(m_host->sentCount("OstrelPTZAbilityRequestMessage"), before + 1);
    QVERIFY(m_host->panel()->validChannel);
    // Selecting the same camera again must reuse the ability already fetched, so the count stays
    // at before + 1.
    QVERIFY(m_host->select(kDomeA));
    QCOMPARE(m_host->sentCount("OstrelPTZAbilityRequestMessage"), before + 1);
    QCOMPARE(m_host->enables3D.last(), qMakePair(PtzPanelHost::channelIdOf(kDomeA), true));
    // A stopped window is not steered; the record keeps dome A.
    m_host->panel()->setCurrentWindow(PtzPanelHost::channelIdOf(kDomeB), 1, false);
    QVERIFY(!m_host->panel()->validChannel);
    QCOMPARE(m_host->sentCount("OstrelPTZAbilityRequestMessage"), before + 1);
}

// The rows cover both branches of PtzSpeedRange::of(). 5/100 passes its check and gives 5 + 1 = 6
// up to 100, starting at 32. A lowest speed of 0 fails it, even with a highest of 100, and gives 1
// .. 64 starting at 50.
void TestPtzPanel::sliderFollowsAbility_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::newRow("dome A, 5/100") << kDomeA << 6 << 100 << 32;
    QTest::newRow("dome B, 0/0") << kDomeB << 1 << 64 << 50;
    QTest::newRow("camera C, 0/100") << kCameraC << 1 << 64 << 50;
}

void TestPtzPanel::sliderFollowsAbility()
{
    QFETCH(QString, uid);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QVERIFY(m_host->select(uid));
    const QSlider *slider = m_host->child<QSlider>("horizontalSlider");
    QCOMPARE(slider->minimum(), minimum);
    QCOMPARE(slider->maximum(), maximum);
    QCOMPARE(slider->value(), value);
    // The edit field has to show the slider's value as soon as the ability is applied, without the
    // slider being moved.
    QCOMPARE(m_host->child<QLineEdit>("lineEdit")->text(), QString::number(value));
}

void TestPtzPanel::buttonsSendTheirCodes()
{
    QVERIFY(m_host->select(kDomeA));
    // The journal grows over the whole run, so the test remembers its length and later looks only
    // at what was added, with mid(before).
    const int before = m_host->actionsSent().size();
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonAmplifier"), Qt::LeftButton);
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonNorth"), Qt::LeftButton);
    // Light and wiper are toggles, so two rounds are needed to see both codes of each: the first
    // round sends 53 and 55, the second 54 and 56. The zoom click before them gives two codes by
    // itself, 9 for the press and 10 for the release, and pushButtonNorth gives the single 60.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(m_host->child<QPushButton>("pushButtonLight"), Qt::LeftButton);
        QTest::mouseClick(m_host->child<QPushButton>("pushButtonBrush"), Qt::LeftButton);
    }
    // The clicks' requests leave on the client's network thread: on a loaded
    // machine the platform may not have journaled them yet.
    QTRY_COMPARE_WITH_TIMEOUT(m_host->actionsSent().mid(before), (QList<int> { 9, 10, 60, 53, 55, 54, 56 }), 20000);
    QVERIFY(m_host->settle());
    // 32 is the slider's start value for dome A, so this shows that requests carry the slider's
    // speed.
    QCOMPARE(m_host->lastSent("OstrelPTZCtrlRequestMessage").value("speed").toInt(), 32);
    QCOMPARE(m_host->toastOnPanel().second, 0);
}

void TestPtzPanel::cruisesListedByNumber()
{
    QVERIFY(m_host->select(kDomeA));
    auto *function = m_host->child<QComboBox>("comboBoxFunction");
    QCOMPARE(itemsOf(function), (QStringList { "TK_Preset", "TK_Cruise" }));
    auto *sub = m_host->child<QComboBox>("comboBoxSubFunction");
    // The preset list shows names without numbers and leaves out numbers that have no preset, so
    // Gate is the second entry although its number is 3.
    QCOMPARE(itemsOf(sub), (QStringList { "Door", "Gate" }));
    function->setCurrentIndex(1);
    // Cruises are shown one above the number the camera uses: cruise 0 appears as "1 Patrol".
    // Numbers without a stored cruise are listed too, without a name.
    QCOMPARE(itemsOf(sub), (QStringList { "1 Patrol", "2", "3", "4", "5", "6", "7", "8" }));
}

void TestPtzPanel::padMovesTheCamera()
{
    QVERIFY(m_host->select(kDomeA));
    const double panBefore = m_host->ptzState(kDomeA).value("pan").toDouble();
    QWidget *pad = m_host->child<QWidget>("ptzBallWidget");
    // The point lies level with the centre and a third of the pad's height to its right, which
    // means a move to the right, action 20.
    const QPoint right(pad->width() / 2 + pad->height() / 3, pad->height() / 2);
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, right);
    QVERIFY(m_host->settle());
    QCOMPARE(m_host->ptzState(kDomeA).value("motion").toInt(), 20);
    // Held until the camera has turned.
    QTRY_VERIFY_WITH_TIMEOUT(m_host->ptzState(kDomeA).value("pan").toDouble() > panBefore, 20000);
    // The release has to end the motion: the platform then reports -1, while the pan angle stays
    // beyond where it started.
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, right);
    QVERIFY(m_host->settle());
    const QJsonObject state = m_host->ptzState(kDomeA);
    QVERIFY2(state.value("pan").toDouble() > panBefore,
        qPrintable(QString::number(state.value("pan").toDouble())));
    QCOMPARE(state.value("motion").toInt(), -1);
    QVERIFY(state.value("caption").toString().startsWith("PTZ P "));
}

// A camera without PTZ is a normal case and not an error. The panel explains it in its label,
// shows no toast, and a click on the pad sends nothing.
void TestPtzPanel::fixedCameraStaysDisabledQuietly()
{
    const QList<int> before = m_host->actionsSent();
    QVERIFY(m_host->select(kFixed));
    QVERIFY(enabledControls(*m_host).isEmpty());
    QCOMPARE(m_host->toastOnPanel().second, 0);
    QCOMPARE(reason(), QStringLiteral("TK_PtzNotSupported"));
    QWidget *pad = m_host->child<QWidget>("ptzBallWidget");
    QTest::mouseClick(pad, Qt::LeftButton, Qt::NoModifier, QPoint(pad->width() / 2 + 40, pad->height() / 2));
    QCOMPARE(m_host->actionsSent(), before);
}

void TestPtzPanel::presetAddedAndCalled()
{
    QVERIFY(m_host->select(kDomeA));
    // Puts the camera in a known position first. That position is read into at, stored with the
    // new preset and compared at the end.
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonNorth"), Qt::LeftButton);
    QVERIFY(m_host->settle());
    const QJsonObject at = m_host->ptzState(kDomeA);
    // Edit: choose number 5, name it, save.
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonEdited"), Qt::LeftButton);
    auto *numbers = m_host->child<QComboBox>("comboBoxPreset");
    QVERIFY(numbers);
    // The editor lists every number from 1 upwards, so position 4 is preset number 5. This differs
    // from the panel's own list, which holds stored presets only.
    numbers->setCurrentIndex(4);
    m_host->child<QLineEdit>("lineEditPresetName")->setText("Lobby");
    QTest::mouseClick(m_host->child<QPushButton>("buttonSave"), Qt::LeftButton);
    QVERIFY(m_host->settle());
    const QJsonObject added = m_host->lastSent("OstrelAddPTZPresetRequestMessage");
    QCOMPARE(added.value("preset_index").toInt(), 5);
    QCOMPARE(added.value("preset_param").toInt(), 1);
    QCOMPARE(m_host->toastOnPanel(), qMakePair(QString("TK_AddSuccess"), 1));
    // The editor keeps every preset's name and stays on the one saved.
    QCOMPARE(itemsOf(numbers).mid(0, 5), (QStringList { "1 Door", "2", "3 Gate", "4", "5 Lobby" }));
    QCOMPARE(numbers->currentText(), QString("5 Lobby"));
    QTest::mouseClick(m_host->child<QPushButton>("buttonReturn"), Qt::LeftButton);
    QVERIFY(m_host->settle());
    // Move away, then call "Lobby".
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonShrink"), Qt::LeftButton);
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonAmplifier"), Qt::LeftButton);
    QVERIFY(m_host->settle());
    auto *sub = m_host->child<QComboBox>("comboBoxSubFunction");
    QCOMPARE(itemsOf(sub), (QStringList { "Door", "Gate", "Lobby" }));
    // Lobby is the third entry here but preset number 5, and the request below must carry the 5
    // and not the list position.
    sub->setCurrentIndex(2);
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonReply"), Qt::LeftButton);
    QVERIFY(m_host->settle());
    QCOMPARE(m_host->lastSent("OstrelPTZCtrlRequestMessage").value("action").toInt(), 33);
    QCOMPARE(m_host->lastSent("OstrelPTZCtrlRequestMessage").value("preset_index").toInt(), 5);
    const QJsonObject back = m_host->ptzState(kDomeA);
    // Calling the preset has to restore all three axes. QCOMPARE compares doubles with a small
    // relative tolerance, so rounding on the way through JSON does no harm.
    for (const char *axis : { "pan", "tilt", "zoom" })
        QCOMPARE(back.value(axis).toDouble(), at.value(axis).toDouble());
}

void TestPtzPanel::deleteTakesTheSelectedPreset()
{
    QVERIFY(m_host->select(kDomeA));
    auto *sub = m_host->child<QComboBox>("comboBoxSubFunction");
    const int deletes = m_host->sentCount("OstrelDelPTZPresetRequestMessage");
    // With nothing selected there is no preset to act on, so clicking delete must not send a
    // delete request.
    sub->setCurrentIndex(-1);
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonDel"), Qt::LeftButton);
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonReply"), Qt::LeftButton);
    QVERIFY(m_host->settle());
    QCOMPARE(m_host->sentCount("OstrelDelPTZPresetRequestMessage"), deletes);
    sub->setCurrentIndex(sub->findText("Gate"));
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonDel"), Qt::LeftButton);
    QVERIFY(m_host->settle());
    QCOMPARE(m_host->sentCount("OstrelDelPTZPresetRequestMessage"), deletes + 1);
    // Gate has number 3 although it stands second in the list, so the number has to come from the
    // chosen preset and not from its row.
    QCOMPARE(m_host->lastSent("OstrelDelPTZPresetRequestMessage").value("preset_index").toInt(), 3);
    QVERIFY(!itemsOf(sub).contains("Gate"));
}

void TestPtzPanel::failedDeleteFetchesAgain()
{
    QVERIFY(m_host->select(kDomeA));
    // Makes the platform refuse the delete. The panel then has to show the failure and read the
    // presets again, so that its list matches what the camera still holds.
    QVERIFY(
        m_platform->control({ "answer", "--class", "OstrelDelPTZPresetRequestMessage", "--code", "-7009" }));
    auto *sub = m_host->child<QComboBox>("comboBoxSubFunction");
    sub->setCurrentIndex(sub->findText("Door"));
    const int reads = m_host->sentCount("OstrelGetPTZPresetRequestMessage");
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonDel"), Qt::LeftButton);
    // Waits for the failure toast first and only then for quiet, because the new read is a
    // consequence of the failed answer.
    QVERIFY(PlatformHarness::waitFor(
        [&] { return m_host->toastOnPanel() == qMakePair(QString("TK_delPTZFail"), 3); }));
    QVERIFY(m_host->settle());
    QCOMPARE(m_host->sentCount("OstrelGetPTZPresetRequestMessage"), reads + 1);
    QVERIFY(itemsOf(sub).contains("Door"));
}

void TestPtzPanel::cruiseSavedOnlyWhenChanged()
{
    QVERIFY(m_host->select(kDomeA));
    m_host->child<QComboBox>("comboBoxFunction")->setCurrentIndex(1);
    m_host->child<QComboBox>("comboBoxSubFunction")->setCurrentIndex(0);
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonEdited"), Qt::LeftButton);
    auto *table = m_host->child<QTableWidget>("tableWidgetPresetList");
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 2);
    // Both counts are taken before the first save, so they serve the unchanged save, which must
    // add nothing, and the changed one, which must add one to each.
    const int deletes = m_host->sentCount("OstrelDelPTZTourRequestMessage");
    const int adds = m_host->sentCount("OstrelAddPTZTourRequestMessage");
    QTest::mouseClick(m_host->child<QPushButton>("buttonSave"), Qt::LeftButton);
    // Saving an unedited cruise is answered on the panel itself with this toast, and neither a
    // delete nor an add may leave.
    QCOMPARE(m_host->toastOnPanel().first, QString("TK_CuriseExists"));
    QVERIFY(m_host->settle());
    QCOMPARE(m_host->sentCount("OstrelDelPTZTourRequestMessage"), deletes);
    QCOMPARE(m_host->sentCount("OstrelAddPTZTourRequestMessage"), adds);
    table->setCurrentCell(1, 0);
    // A changed stay time makes the cruise differ from the stored one. The save then goes out as
    // one delete and one add under the same number, 0 for the entry shown as "1 Patrol".
    m_host->panel()->findChild<QLineEdit *>("rowStayEdit")->setText("9");
    QTest::mouseClick(m_host->child<QPushButton>("buttonSave"), Qt::LeftButton);
    QVERIFY(m_host->settle());
    QCOMPARE(m_host->sentCount("OstrelDelPTZTourRequestMessage"), deletes + 1);
    QCOMPARE(m_host->sentCount("OstrelAddPTZTourRequestMessage"), adds + 1);
    const QJsonArray journal = m_platform->journalOf("OstrelAddPTZTourRequestMessage");
    QCOMPARE(m_host->lastSent("OstrelAddPTZTourRequestMessage").value("tour_index").toInt(), 0);
    const QJsonArray stored = m_host->ptzState(kDomeA).value("tours").toArray();
    // Reads the cruise back from the camera: the edited row 1 must be points.at(1), now with a
    // stay of 9.
    QCOMPARE(
        stored.first().toObject().value("points").toArray().at(1).toObject().value("presetStay").toInt(), 9);
}

// The camera numbers its cruises from 1: the panel lists "2", "3 Round",
// ...; the editor opens on the entry chosen there, under the same number.
void TestPtzPanel::cruiseEditorOpensOnTheChosenCruise()
{
    QVERIFY(m_host->select(kDomeB));
    auto *functions = m_host->child<QComboBox>("comboBoxFunction");
    // Cruises are composed of presets: the camera gets one first.
    functions->setCurrentIndex(functions->findText("TK_Preset"));
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonEdited"), Qt::LeftButton);
    // Position 1 is preset number 2, because the editor counts from 1.
    m_host->child<QComboBox>("comboBoxPreset")->setCurrentIndex(1);
    m_host->child<QLineEdit>("lineEditPresetName")->setText("Hall");
    QTest::mouseClick(m_host->child<QPushButton>("buttonSave"), Qt::LeftButton);
    QVERIFY(m_host->settle());
    QTest::mouseClick(m_host->child<QPushButton>("buttonReturn"), Qt::LeftButton);
    QVERIFY(m_host->settle());
    functions->setCurrentIndex(functions->findText("TK_Cruise"));
    auto *sub = m_host->child<QComboBox>("comboBoxSubFunction");
    QVERIFY(m_host->child<QPushButton>("pushButtonEdited")->isEnabled());
    // The second entry comes first on purpose: an editor that opened on its first cruise whatever
    // was chosen would already fail in the first round.
    for (const int entry : { 1, 0 }) {
        sub->setCurrentIndex(entry);
        const QString chosen = sub->currentText();
        QTest::mouseClick(m_host->child<QPushButton>("pushButtonEdited"), Qt::LeftButton);
        auto *cruises = m_host->child<QComboBox>("comboBoxCruise");
        QVERIFY(cruises);
        QCOMPARE(cruises->currentText().trimmed(), chosen);
        QTest::mouseClick(m_host->child<QPushButton>("buttonReturn"), Qt::LeftButton);
        QVERIFY(m_host->settle());
    }
}

void TestPtzPanel::cruiseStartsByItsNumber()
{
    QVERIFY(m_host->select(kDomeB));
    m_host->child<QComboBox>("comboBoxFunction")
        ->setCurrentIndex(m_host->child<QComboBox>("comboBoxFunction")->findText("TK_Cruise"));
    auto *sub = m_host->child<QComboBox>("comboBoxSubFunction");
    // Dome B's cruises start at 1, so entry 0 is shown as "2" and entry 1, cruise number 2, as "3
    // Round".
    QCOMPARE(sub->itemText(1), QString("3 Round"));
    const int before = m_host->actionsSent().size();
    sub->setCurrentIndex(0); // "2": no cruise stored under 1
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonReply"), Qt::LeftButton);
    sub->setCurrentIndex(1);
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonReply"), Qt::LeftButton);
    // Exactly one 44 is expected from the two clicks, since the entry without a stored cruise must
    // send nothing. The request for the other carries 2, the camera's own number, and neither the
    // shown 3 nor the list position 1.
    QTRY_COMPARE_WITH_TIMEOUT(m_host->actionsSent().mid(before), QList<int> { 44 }, 20000);
    QVERIFY(m_host->settle());
    QCOMPARE(m_host->lastSent("OstrelPTZCtrlRequestMessage").value("preset_index").toInt(), 2);
    QCOMPARE(m_host->ptzState(kDomeB).value("tour").toInt(), 2);
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonStopCruise"), Qt::LeftButton);
    QVERIFY(m_host->settle());
    QCOMPARE(m_host->ptzState(kDomeB).value("tour").toInt(), -1);
}

void TestPtzPanel::position3DFollowsTheWindow()
{
    QVERIFY(m_host->select(kDomeA));
    const int domeA = PtzPanelHost::channelIdOf(kDomeA);
    const int before = m_host->actionsSent().size();
    // This call names dome B while dome A is selected, so it must be ignored; only the second call
    // may produce the 59.
    m_host->panel()->start3DPositioning(PtzPanelHost::channelIdOf(kDomeB), 3, { 1, 2, 3 });
    m_host->panel()->start3DPositioning(domeA, 3, { 10, -20, 5 });
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonAmplifier"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_host->actionsSent().mid(before), (QList<int> { 59, 9, 10 }), 20000);
    QVERIFY(m_host->settle());
    // The last request is by now the 10 that ends the zoom click, not the 59. It is still expected
    // to carry the three values of the 3D call.
    const QJsonObject zoom = m_host->lastSent("OstrelPTZCtrlRequestMessage");
    QCOMPARE((QList<int> {
                 zoom.value("param1").toInt(), zoom.value("param2").toInt(), zoom.value("param3").toInt() }),
        (QList<int> { 10, -20, 5 }));
}

void TestPtzPanel::restrictedOperatorSendsNothing()
{
    QVERIFY(m_platform->login("operator", "operator123"));
    // The host made by init() belongs to the earlier login, so a new one is made for the
    // restricted operator before anything is counted.
    m_host = std::make_unique<PtzPanelHost>(*m_platform);
    m_host->show();
    const QList<int> before = m_host->actionsSent();
    const int abilities = m_host->sentCount("OstrelPTZAbilityRequestMessage");
    // Uses setCurrentWindow() instead of select() to look at the panel twice: right after the
    // selection, and again after settle(), when an answer could have switched controls on.
    m_host->panel()->setCurrentWindow(PtzPanelHost::channelIdOf(kDomeA), 3, false);
    QVERIFY(enabledControls(*m_host).isEmpty());
    QVERIFY(m_host->settle());
    QVERIFY(enabledControls(*m_host).isEmpty());
    // The panel says why, and asks nothing the platform refuses him.
    QCOMPARE(reason(), QStringLiteral("TK_PtzNoRight"));
    QCOMPARE(m_host->sentCount("OstrelPTZAbilityRequestMessage"), abilities);
    QWidget *pad = m_host->child<QWidget>("ptzBallWidget");
    QTest::mouseClick(pad, Qt::LeftButton, Qt::NoModifier, QPoint(pad->width() / 2 + 40, pad->height() / 2));
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonAmplifier"), Qt::LeftButton);
    QVERIFY(m_host->settle());
    QCOMPARE(m_host->actionsSent(), before);
    // DVR 2's first channel the operator may steer.
    QVERIFY(m_host->select(kDomeB));
    QVERIFY(enabledControls(*m_host).contains("pushButtonAmplifier"));
    QCOMPARE(reason(), QString());
    // Returns to the default login, which the tests after this one expect.
    QVERIFY(m_platform->login());
}

void TestPtzPanel::lateAnswerOfEarlierChannelIsDropped()
{
    // Holds back one ability answer, the one for dome B, by three seconds. Dome A is selected
    // meanwhile and gets its answer first, so dome B's arrives while another camera is selected.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelPTZAbilityRequestMessage", "--late", "3000", "--times", "1" }));
    // The capture has to exist before the selections, so that the line about the dropped answer is
    // not missed.
    LogCapture log;
    m_host->panel()->setCurrentWindow(PtzPanelHost::channelIdOf(kDomeB), 3, false);
    m_host->panel()->setCurrentWindow(PtzPanelHost::channelIdOf(kDomeA), 3, false);
    QVERIFY(PlatformHarness::waitFor([&] { return log.count("answer of an earlier channel dropped") > 0; }));
    QVERIFY(m_host->settle());
    // Each check below tells the two cameras apart: dome B has no light, would set the slider to 1
    // .. 64, and has no preset called Door.
    QVERIFY(m_host->child<QWidget>("pushButtonLight")->isEnabled());
    QVERIFY(m_host->child<QWidget>("pushButtonBrush")->isEnabled());
    QCOMPARE(m_host->child<QSlider>("horizontalSlider")->minimum(), 6);
    QCOMPARE(m_host->child<QSlider>("horizontalSlider")->maximum(), 100);
    QVERIFY(itemsOf(m_host->child<QComboBox>("comboBoxSubFunction")).contains("Door"));
}

// Another camera is not steered with the previous one's ability, presets
// or cruises while its own ability is on its way.
void TestPtzPanel::newChannelStartsDisabled()
{
    QVERIFY(m_host->select(kDomeA));
    QVERIFY(enabledControls(*m_host).contains("pushButtonLight"));
    m_host->panel()->setCurrentWindow(PtzPanelHost::channelIdOf(kDomeB), 3, false);
    // Checked before settle() lets the answer for dome B in, so this is the state in between: no
    // control usable and no preset or cruise of dome A left in the list.
    QCOMPARE(enabledControls(*m_host), QStringList());
    QCOMPARE(m_host->child<QComboBox>("comboBoxSubFunction")->count(), 0);
    QVERIFY(m_host->settle());
    QVERIFY(enabledControls(*m_host).contains("pushButtonAmplifier"));
    QVERIFY(!enabledControls(*m_host).contains("pushButtonLight"));
}

void TestPtzPanel::timeoutKeepsControlsDisabled()
{
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelPTZAbilityRequestMessage", "--never" }));
    const QList<int> before = m_host->actionsSent();
    m_host->panel()->setCurrentWindow(PtzPanelHost::channelIdOf(kDomeA), 3, false);
    // The toast appears only once the client has given up waiting for the answer, hence the longer
    // limit of 40 seconds.
    QVERIFY(PlatformHarness::waitFor(
        [&] { return m_host->toastOnPanel() == qMakePair(QString("TK_SDKTimeout"), 3); }, 40000));
    QVERIFY(enabledControls(*m_host).isEmpty());
    // The channel itself stays valid, since its window is playing; it is the absent ability that
    // keeps the controls off.
    QVERIFY(m_host->panel()->validChannel);
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonAmplifier"), Qt::LeftButton);
    // Calls the slot by name because the disabled pad would not pass a click on. The slot has to
    // refuse by itself, with a toast and without a request.
    QMetaObject::invokeMethod(m_host->panel(), "slot_controlDirection", Q_ARG(int, 20));
    QCOMPARE(m_host->toastOnPanel().first, QString("TK_CtrlDirectionFail"));
    QCOMPARE(m_host->actionsSent(), before);
}

void TestPtzPanel::failedAbilityShowsItsOwnCode()
{
    QVERIFY(
        m_platform->control({ "answer", "--class", "OstrelPTZAbilityRequestMessage", "--code", "-7009" }));
    // Clears the client's shared last result, so the expected -7009 can only come from the failed
    // answer itself.
    KPTClientDeviceParamManager::getInstance()->setLastResult(0);
    m_host->panel()->setCurrentWindow(PtzPanelHost::channelIdOf(kDomeA), 3, false);
    QVERIFY(m_host->settle());
    const QString expected = KPTErrorCodeTranslator::getInstance()->translateErrorCode(-7009);
    // Makes sure that the translated text contains the code; without it the toast comparison below
    // would not show which code was used.
    QVERIFY(expected.contains("-7009"));
    QCOMPARE(m_host->toastOnPanel(), qMakePair(expected, 3));
    QVERIFY(enabledControls(*m_host).isEmpty());
}

// A window that plays nothing, or tours, steers nothing: every control of
// the camera selected before goes off and no button, pad code or preset
// call reaches it. Back on that camera the panel steers it again, without
// asking its ability anew.
void TestPtzPanel::unplayedWindowSteersNothing_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("inTour");
    // Qt Test calls this function before init() has made a host, so the id comes from the static
    // channelIdOf(), which needs only the logged-in client.
    const int domeB = PtzPanelHost::channelIdOf(kDomeB);
    QTest::newRow("stopped") << domeB << 1 << false;
    QTest::newRow("connecting") << domeB << 2 << false;
    // Status 3 means the window is playing, so this row shows that a tour alone is enough to stop
    // the steering.
    QTest::newRow("touring") << domeB << 3 << true;
    QTest::newRow("empty") << -1 << 1 << false;
}

void TestPtzPanel::unplayedWindowSteersNothing()
{
    QFETCH(int, channel);
    QFETCH(int, status);
    QFETCH(bool, inTour);
    QVERIFY(m_host->select(kDomeA));
    QVERIFY(enabledControls(*m_host).contains("pushButtonLight"));
    const QList<int> before = m_host->actionsSent();
    const int abilities = m_host->sentCount("OstrelPTZAbilityRequestMessage");
    m_host->panel()->setCurrentWindow(channel, status, inTour);
    QCOMPARE(enabledControls(*m_host), QStringList());
    liveviewOperatorWinWidget *panel = m_host->panel();
    // Disabled buttons swallow clicks, so the slots are called directly to show that each one
    // checks for itself. invokeMethod() returns false for an unknown name, and QVERIFY2 then
    // reports which slot was not found.
    for (const char *slot : { "slot_amplifier", "slot_shrink", "slot_ringPlus", "slot_ringReduce",
             "slot_perifocus", "slot_afocal", "slot_focus", "slot_north", "slot_reply", "slot_StopCruise" })
        QVERIFY2(QMetaObject::invokeMethod(panel, slot), slot);
    QVERIFY(QMetaObject::invokeMethod(panel, "slot_light", Q_ARG(bool, true)));
    QVERIFY(QMetaObject::invokeMethod(panel, "slot_brush", Q_ARG(bool, true)));
    QVERIFY(QMetaObject::invokeMethod(panel, "slot_controlDirection", Q_ARG(int, 20)));
    QVERIFY(m_host->settle());
    QCOMPARE(m_host->actionsSent(), before);
    // slot_controlDirection was called last, and its refusal is the newest toast.
    QCOMPARE(m_host->toastOnPanel().first, QString("TK_CtrlDirectionFail"));

    QVERIFY(m_host->select(kDomeA));
    // The ability of dome A is kept while another window is selected, so coming back needs no new
    // request and the controls work at once.
    QCOMPARE(m_host->sentCount("OstrelPTZAbilityRequestMessage"), abilities);
    QVERIFY(enabledControls(*m_host).contains("pushButtonLight"));
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonAmplifier"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_host->actionsSent().mid(before.size()), (QList<int> { 9, 10 }), 20000);
}

// A zoom held while the selected window stops is ended on its camera: the
// button's release would no longer be sent.
void TestPtzPanel::motionEndsWhenTheWindowStops()
{
    QVERIFY(m_host->select(kDomeA));
    const int before = m_host->actionsSent().size();
    QPushButton *zoom = m_host->child<QPushButton>("pushButtonAmplifier");
    QTest::mousePress(zoom, Qt::LeftButton);
    // The window stops between press and release, so the 10 has to be sent by this call.
    m_host->panel()->setCurrentWindow(PtzPanelHost::channelIdOf(kDomeA), 1, false);
    QTest::mouseRelease(zoom, Qt::LeftButton);
    QVERIFY(m_host->settle());
    // The list must be exactly 9 and 10. A second 10 would mean that the release was sent as well,
    // and a lone 9 would leave the camera zooming.
    QTRY_COMPARE_WITH_TIMEOUT(m_host->actionsSent().mid(before), (QList<int> { 9, 10 }), 20000);
    QCOMPARE(m_host->ptzState(kDomeA).value("motion").toInt(), -1);
}

// Counts a device reports drive the cruise list, the preset list and the
// preset editor: the largest numbers give bounded lists and a log line.
void TestPtzPanel::oversizedCountsAreBounded()
{
    // Each number here meets a limit of PtzAbility::fromAnswer(). The preset count becomes 1024
    // and the points per cruise 256. Cruises 1 .. INT_MAX become 1 .. 256. Both speeds become 255,
    // so lowest is not below highest and the slider falls back to 1 .. 64.
    const QJsonObject ability { { "ptz_supported", 1 }, { "preset_supported", 1 },
        { "preset_count", INT_MAX }, { "tour_supported", 1 }, { "tour_min", 1 }, { "tour_max", INT_MAX },
        { "tour_count", INT_MAX }, { "speed_min", INT_MAX }, { "speed_max", INT_MAX } };
    QJsonArray presets;
    // 3000 presets are well above the limit of 1024, so the list has to be cut by the panel even
    // though the answer really holds that many.
    for (int i = 1; i <= 3000; ++i)
        presets.append(QJsonObject {
            { "preset_id", i }, { "preset_index", i }, { "preset_name", QString("P%1").arg(i) } });
    const auto compact = [](const QJsonObject &o) {
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    };
    // Both replies are set before the selection, because the preset query follows directly from
    // handling the ability.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelPTZAbilityRequestMessage", "--with", compact(ability) }));
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetPTZPresetRequestMessage", "--with",
        compact({ { "presets", presets } }) }));
    LogCapture log;
    QVERIFY(m_host->select(kDomeA));
    auto *function = m_host->child<QComboBox>("comboBoxFunction");
    auto *sub = m_host->child<QComboBox>("comboBoxSubFunction");
    QCOMPARE(sub->count(), 1024);
    // One line per answer is expected, not one per preset left out. The wording is part of the
    // check, so changing the log text means changing it here and below.
    QVERIFY(log.count("presets; the first 1024 are shown") == 1);
    function->setCurrentIndex(1);
    QCOMPARE(sub->count(), 256);
    QCOMPARE(sub->itemText(0), QString("2"));
    // The last listed cruise is number 256, shown one higher as 257.
    QCOMPARE(sub->itemText(255), QString("257"));
    QVERIFY(log.count("only the first 256 are listed") == 1);
    const QSlider *slider = m_host->child<QSlider>("horizontalSlider");
    QCOMPARE(slider->minimum(), 1);
    QCOMPARE(slider->maximum(), 64);
    function->setCurrentIndex(0);
    QTest::mouseClick(m_host->child<QPushButton>("pushButtonEdited"), Qt::LeftButton);
    auto *editorPresets = m_host->child<QComboBox>("comboBoxPreset");
    QVERIFY(editorPresets && editorPresets->isVisible());
    // The editor has a list of its own, filled from the preset count, so its limit is checked
    // separately from the panel's.
    QCOMPARE(editorPresets->count(), 1024);
}

CORVANE_TEST_MAIN(TestPtzPanel)
#include "tst_ptzpanel.moc"
