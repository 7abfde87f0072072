// A program that converts one file through the run control and does nothing
// else: the test kills it in the middle and watches what its encoder does.
//   conversion_child ENCODER SOURCE TARGET OPTIONS
// Prints "encoder PID" once the encoder runs.
#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "tests/integration/run_lifetime/single_job_host.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: conversion_child ENCODER SOURCE TARGET OPTIONS\n");
        return 2;
    }
    SingleJobHost host(OneJob(args[1], args[2], args[3], args[4]));
    RunControl run(&host, false);
    if (!run.Start())
        return 1;
    bool told = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!told && run.EncoderProcessId() > 0) {
            std::printf("encoder %lld\n", static_cast<long long>(run.EncoderProcessId()));
            std::fflush(stdout);
            told = true;
        }
        if (host.completed)
            app.quit();
    });
    watch.start(20);
    return app.exec();
}
