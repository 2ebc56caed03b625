#pragma once

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The built program (PRETALIS_EXE) run the way a person types a command.
namespace TestProgram {

struct Run {
    int status = -1; // -1: did not end normally
    QString out;
    QString err;
};

// Runs the program with `arguments`. PRETALIS_HOME is removed unless `env` sets it; `env` also
// sets HOME and the like.
inline Run run(const QStringList& arguments, const QMap<QString, QString>& env = {}) {
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PRETALIS_HOME"));
    for (auto it = env.begin(); it != env.end(); ++it)
        environment.insert(it.key(), it.value());
    p.setProcessEnvironment(environment);
    p.start(qEnvironmentVariable("PRETALIS_EXE"), arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace TestProgram
