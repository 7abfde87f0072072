// A program that converts one file through the run control and does nothing
// else: the test kills it in the middle and watches what its encoder does.
//   conversion_child ENCODER SOURCE TARGET OPTIONS [pause|started]
// Prints "encoder PID" once the encoder runs; with "pause", once it has begun
// its hidden part file, and pauses the run first, as the Pause button does;
// with "started", as soon as the encoder process exists.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "convert/job_template.h"
#include "tests/integration/run_lifetime/single_job_host.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.size() == 6 ? args[5] : QString();
    const bool pause = mode == "pause";
    if (args.size() != 5 && !pause && mode != "started") {
        std::fprintf(stderr,
                     "usage: conversion_child ENCODER SOURCE TARGET OPTIONS [pause|started]\n");
        return 2;
    }
    SingleJobHost host(OneJob(args[1], args[2], args[3], args[4]));
    RunControl run(&host, false);
    if (!run.Start())
        return 1;
    bool told = false;
    if (mode == "started" && run.EncoderProcessId() > 0) {
        std::printf("encoder %lld\n", static_cast<long long>(run.EncoderProcessId()));
        std::fflush(stdout);
        told = true;
    }
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const qint64 pid = run.EncoderProcessId();
        if (!told && pid > 0 && (!pause || !EncoderPartFile(args[3], pid).isEmpty())) {
            if (pause)
                run.PauseOrContinue();
            std::printf("encoder %lld\n", static_cast<long long>(pid));
            std::fflush(stdout);
            told = true;
        }
        if (host.completed)
            app.quit();
    });
    watch.start(20);
    return app.exec();
}
