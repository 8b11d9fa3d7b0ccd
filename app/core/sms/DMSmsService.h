#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

// The message service's data module: a connection configured from the data
// link "sms.udl" in the application home, which the outside message program
// shares. This program never opens it; it only makes sure the link is
// usable and leads the user to it when it is not.
class TDMSMS : public QObject {
    Q_OBJECT
public:
    explicit TDMSMS(QObject* parent = nullptr);
    ~TDMSMS() override;

    static inline const QString kConnectionName = QStringLiteral("smsCon");
    static inline const QString kDataLink = QStringLiteral("sms.udl");
    static inline const QString kFailedText =
        QStringLiteral("连接数据库失败，请点击数据配置按纽配置数据库,成功后重新启动应用程序");

    // Reads the data link and configures con from it; on failure shows
    // kFailedText and opens the file for the user to set it up. False then.
    bool configure();
    bool isConfigured() const { return configured_; }
    QSqlDatabase con() const;

private:
    bool configured_ = false;
};

// The one instance, created at start after the entry screen; nullptr before.
extern TDMSMS* DMSMS;
