// Every class name the program compares or creates, exactly as spelled
// (odd spellings included), resolves in the registry to a class of that
// name; every request has its answer class and its command word.

#include "CorvaneTestMain.h"
#include "OstrelMessageRegistry.h"
#include "OstrelMessages.h"

#include <QFile>
#include <QtTest>

#include <type_traits>

// List types named by the notification signals are plain vectors.
static_assert(std::is_same<OstrelCompareNotifyMessageList, std::vector<OstrelCompareNotifyInfo>>::value, "");
static_assert(std::is_same<ST_MSGDevUpdateProgressList, std::vector<ST_MSGDevUpdateProgress>>::value, "");
// Being the same type, not a derived one, lets either name be used wherever the other is expected,
// but rules out overloads that differ only in these two.
static_assert(std::is_same<OstrelOrga, OstrelGroup>::value, "an organization is a group record");

// Two kinds of checks complement each other: the tables and the name file pin exact spellings,
// while everyRequestHasItsAnswer() walks the registry itself and so also covers requests that no
// table lists.
class TestMessageNames : public QObject
{
    Q_OBJECT

private slots:
    void everyNamedClass_data();
    void everyNamedClass();
    void answersAndCommandWords_data();
    void answersAndCommandWords();
    void everyRequestHasItsAnswer();
    void enumValues();
    void metaTypesForQueuedSignals_data();
    void metaTypesForQueuedSignals();
};

void TestMessageNames::everyNamedClass_data()
{
    QTest::addColumn<QString>("name");
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/sdk/ostrelmessage/tests/class_names.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // Trimming drops stray blanks and carriage returns. Blank lines, and the empty piece that
        // split() leaves after a final line break, give no row.
        const QString name = QString::fromLatin1(line.trimmed());
        if (!name.isEmpty())
            QTest::newRow(qPrintable(name)) << name;
    }
}

void TestMessageNames::everyNamedClass()
{
    QFETCH(QString, name);
    const std::string className = name.toStdString();
    const quor::ClassInfo *info = ostrel::findClass(className);
    // A failed check returns from the function at once, so info is not dereferenced below when the
    // lookup gave null.
    QVERIFY2(info, "not in the registry");
    QCOMPARE(QString::fromLatin1(info->name), name);
    std::unique_ptr<QuorObject> object(info->create());
    QVERIFY(object);
    QCOMPARE(QString::fromStdString(object->getClassName()), name);
    QVERIFY(object->IsType(className));
    // One letter more must not match, which catches a comparison that looks only at the beginning
    // of the name.
    QVERIFY(!object->IsType(className + "X"));
    // The registry holds messages and plain records alike. findClass() resolves both, but
    // createMessage() makes messages only and returns null for the name of a record.
    if (info->isMessage()) {
        QVERIFY(object->IsType("OstrelMessage"));
        std::unique_ptr<OstrelMessage> message = ostrel::createMessage(className);
        QVERIFY(message);
        QCOMPARE(QString::fromStdString(message->getClassName()), name);
    } else {
        QVERIFY(!object->IsType("OstrelMessage"));
        QVERIFY(!ostrel::createMessage(className));
    }
}

void TestMessageNames::answersAndCommandWords_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("cmd");
    // Each row holds the request, its answer and its default command word; an empty third cell
    // means that a fresh request has no command word. The first row expects "OstrelGeSnapInfo..."
    // without the "t" of "Get", and correcting it here would make the test fail.
    const char *rows[][3] = {
        { "OstrelGetSnapInfoRequestMessage", "OstrelGeSnapInfoResponseMessage", "" },
        { "OstrelGetTripWireParamRequestMessage", "OstrelGetTripWireParamResponseMessage", "" },
        { "OstrelGetTripwireAbilityRequestMessage", "OstrelGetTripwireAbilityResponseMessage", "" },
        { "OstrelGetMultiTripWireParamRequestMessage", "OstrelGetMultiTripWireParamResponseMessage", "" },
        { "OstrelGetMultiTripwireAbilityRequestMessage", "OstrelGetMultiTripwireAbilityResponseMessage", "" },
        { "OstrelGetOvertempDiagnosisRequestMessage", "OstrelGetOvertempDiagnosisResponseMessage", "" },
        { "OstrelDeleteOverTemperatureReasonRequestMessage",
            "OstrelDeleteOverTemperatureReasonResponseMessage", "" },
        { "OstrelDeletePersonTypeRequestMessage", "OstrelDeletePersonTypeResponseMessage", "" },
        { "OstrelGetInvadeAbilityRequestMessage", "OstrelGetInvadeAbilityResponseMessage", "" },
        { "OstrelAddFaceCompareParamRequestMessage", "OstrelAddFaceCompareParamResponseMessage",
            "add_face_compare_param" },
        { "OstrelGetFaceCompareParamRequestMessage", "OstrelGetFaceCompareParamResponseMessage",
            "get_face_compare_param" },
        { "OstrelSetFaceCompareParamRequestMessage", "OstrelSetFaceCompareParamResponseMessage",
            "set_face_compare_param" },
        { "OstrelDelFaceCompareParamRequestMessage", "OstrelDelFaceCompareParamResponseMessage",
            "del_face_compare_param" },
        { "OstrelPTZCtrlRequestMessage", "OstrelPTZCtrlResponseMessage", "ptz_ctrl" },
        { "OstrelPTZAbilityRequestMessage", "OstrelPTZAbilityResponseMessage", "get_ptz_capability" },
        { "OstrelGetPTZPresetRequestMessage", "OstrelGetPTZPresetResponseMessage", "get_ptz_preset" },
        { "OstrelGetPTZTourRequestMessage", "OstrelGetPTZTourResponseMessage", "get_ptz_tour" },
        { "OstrelAddPTZPresetRequestMessage", "OstrelAddPTZPresetResponseMessage", "add_ptz_preset" },
        { "OstrelDelPTZPresetRequestMessage", "OstrelDelPTZPresetResponseMessage", "del_ptz_preset" },
        { "OstrelAddPTZTourRequestMessage", "OstrelAddPTZTourResponseMessage", "add_ptz_tour" },
        { "OstrelDelPTZTourRequestMessage", "OstrelDelPTZTourResponseMessage", "del_ptz_tour" },
        { "OstrelGetAttendanceStrategyRequestMessage", "OstrelGetAttendanceStrategyResponseMessage",
            "get_attendance_strategy" },
        { "OstrelSetAttendanceStrategyRequestMessage", "OstrelSetAttendanceStrategyResponseMessage",
            "set_attendance_strategy" },
        { "OstrelGetSnapDetailSamplesRequestMessage", "OstrelGetSnapDetailSamplesResponseMessage",
            "get_snap_detail_samples" },
        { "OstrelGetSnapSamplesRequestMessage", "OstrelGetSnapSamplesResponseMessage", "get_snap_samples" },
        { "OstrelGetSnapStatisticsRequestMessage", "OstrelGetSnapStatisticsResponseMessage",
            "get_snap_statistics" },
        { "OstrelGetDeviceRequestMessage", "OstrelGetDeviceResponseMessage", "" },
        { "OstrelGetRoleRequestMessage", "OstrelGetRoleResponseMessage", "" },
        { "OstrelGetRoleChannelRequestMessage", "OstrelGetRoleChannelResponseMessage", "" },
    };
    // The request's name doubles as the row's tag, so a failure in the log names the class.
    for (const auto &row : rows)
        QTest::newRow(row[0]) << row[0] << row[1] << row[2];
}

void TestMessageNames::answersAndCommandWords()
{
    QFETCH(QString, request);
    QFETCH(QString, answer);
    QFETCH(QString, cmd);
    std::unique_ptr<OstrelMessage> message = ostrel::createMessage(request.toStdString());
    QVERIFY(message);
    QVERIFY(message->IsType("OstrelRequestMessage"));
    // Nothing was set on the message, so this is the word the class itself brings along, for
    // example "ptz_ctrl" for OstrelPTZCtrlRequestMessage.
    QCOMPARE(QString::fromStdString(message->getCmd()), cmd);
    // createMessage() returns the general message type; the IsType check above is what justifies
    // this unchecked cast.
    std::unique_ptr<OstrelResponseMessage> response
        = ostrel::createAnswerFor(static_cast<const OstrelRequestMessage &>(*message));
    QVERIFY(response);
    QCOMPARE(QString::fromStdString(response->getClassName()), answer);
    // A newly made answer starts with code 0 until someone sets another.
    QCOMPARE(response->getCode(), 0);
}

void TestMessageNames::everyRequestHasItsAnswer()
{
    int requests = 0;
    for (const quor::ClassInfo *info : ostrel::allClasses()) {
        // Class descriptions are compared by address, which works because each class hands out a
        // reference to its own one. A request class directly below QuorObject is left out of the
        // count.
        if (info->kind != quor::ClassKind::Request || info->base == &QuorObject::staticClassInfo())
            continue;
        const QString name = QString::fromLatin1(info->name);
        // This looks at the first character only: answerClass may be empty but must not be null.
        if (!*info->answerClass) // request bases shared by several requests
            continue;
        // Counted only after the skips above, so the total covers just the requests that name an
        // answer.
        ++requests;
        const quor::ClassInfo *answer = ostrel::findClass(info->answerClass);
        QVERIFY2(answer && answer->kind == quor::ClassKind::Response, qPrintable(name));
        // The usual rule swaps the ending: "OstrelPTZCtrlRequestMessage" loses its last 14
        // characters and becomes "OstrelPTZCtrl" + "ResponseMessage". The one answer exempted here
        // is spelled without the "t" that its request has, so it cannot follow the rule; its
        // pairing is pinned in the table of answersAndCommandWords_data().
        if (QString::fromLatin1(info->answerClass) != QLatin1String("OstrelGeSnapInfoResponseMessage")) {
            QString stem = name;
            stem.chop(int(strlen("RequestMessage")));
            QCOMPARE(QString::fromLatin1(info->answerClass), stem + "ResponseMessage");
        }
    }
    // The loop passes silently over requests that lost their answer class, and does nothing at all
    // on an empty registry. This floor makes both show up once fewer than 191 are counted, while
    // new requests can be added without touching it.
    QVERIFY(requests >= 191);
}

void TestMessageNames::enumValues()
{
    // The values are pinned as plain numbers because a renumbering would still compile everywhere.
    // Note the gap: Change is 3, not the 2 that would follow Delete.
    QCOMPARE(int(OstrelOperatorAdd), 0);
    QCOMPARE(int(OstrelOperatorDelete), 1);
    QCOMPARE(int(OstrelOperatorChange), 3);
    QCOMPARE(int(OstrelShowUnfiltered), 4);
}

void TestMessageNames::metaTypesForQueuedSignals_data()
{
    QTest::addColumn<QString>("typeName");
    // Qt finds the argument types of a queued signal by the text in its signature. An alias
    // therefore needs a registration under its own name: OstrelOrga is listed although it is the
    // same type as OstrelGroup.
    for (const char *name : { "OstrelDevice", "OstrelAlarmInfo", "OstrelOperatorType", "OstrelDeviceShowType",
             "OstrelOrga", "OstrelCompareFaceNotifyMessageList", "OstrelCompareNotifyMessageList",
             "OstrelSearchSnapFaceInfoList", "ST_MSGDevUpdateProgressList", "std::vector<int>",
             "std::vector<OstrelDevice>", "OstrelLocalMap" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestMessageNames::metaTypesForQueuedSignals()
{
    QFETCH(QString, typeName);
    // This runs again for each row, so registering has to tolerate being repeated.
    registerOstrelMetaTypes();
    // A name that was not registered gives UnknownType, and a queued connection using it would not
    // deliver its signal.
    const int id = QMetaType::type(typeName.toLatin1());
    QVERIFY(id != QMetaType::UnknownType);
    // A queued signal copies the argument through the meta-type.
    OstrelDevice device;
    device.set_id(3);
    // fromValue() copies the device into the variant and value() copies it out again; the id 3 has
    // to survive both.
    QCOMPARE(QVariant::fromValue(device).value<OstrelDevice>().get_id(), 3);
}

CORVANE_TEST_GUILESS_MAIN(TestMessageNames)
#include "tst_ostrelmessage_names.moc"
