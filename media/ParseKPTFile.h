#pragma once

#include "ParseFile.h"

#include "ZizariSdk.h"

#include <memory>

class KPTStreamControler;

// A platform live or record stream named by a play URL
// ("kpt://host:port/?username=..&password=..&channelUid=..&streamId=..
// &startTime=..&endTime=..&playRecTime=..&type=.."), opened through the
// platform SDK. Type 0 plays live, 1 plays a record range, 2 downloads it;
// another type has no controller and every operation answers -4.
//
// Threads: as ParseFile. The SDK calls avStreamCallBack and
// socketEventCallBack on the stream's own thread until closeDataSource has
// returned.
class ParseKPTFile : public ParseFile
{
public:
    static constexpr int kNoController = -4;

    // Gives the platform SDK a client id and initialises it (idempotent).
    ParseKPTFile();
    ~ParseKPTFile() override;

    bool parseUrl(const std::string &path) override;
    int openDataSource() override;
    // Calls the listener's tick every 100 ms until it reports the stream stopped.
    int play() override;
    int closeDataSource() override;
    int pause() override;
    int continuePlay(const QString &time) override;
    int singleFrame(bool isForward) override;
    int singleFrame() override;
    int setSpeed(int speedCode) override;
    int locate(quint32 time) override;
    int drag(quint32 time) override;
    int gridLocate(quint32 time) override;
    int openTalk(int encoderType) override;
    int closeTalk() override;
    int sendMediaData(const ST_AVFrameData &frame) override;

    QString channelUid() const override { return m_strChannelUid; }
    QString startTime() const override { return m_strStartTime; }
    QString endTime() const override { return m_strEndTime; }

    // The SDK's callbacks; user is the source.
    static int avStreamCallBack(int handle, ST_SDKAVFrameInfo *frame, void *user);
    static int socketEventCallBack(int handle, int eventType, void *user);

private:
    int playbackControl(int ctrlCode, const std::string &playRecTime = std::string(), int speed = 0);

    QString m_strServerIp;
    int m_nServerPort = 0;
    QString m_strUserName;
    QString m_strPassword;
    QString m_strChannelUid;
    int m_hStream = 0;
    std::unique_ptr<KPTStreamControler> m_pControler;
    QString m_strStartTime;
    QString m_strEndTime;
    QString m_strPlayRecTime;
};
