/*
 * Times a preview library's Play and Seek by counting its event callbacks and the panel's paints
 * on the window thread. Start opens the library's window in the panel and registers the static
 * OnStarted callback, which reaches the one live driver through active_. It then runs Play and
 * DestroyPreviewWindow on a worker thread while the window thread waits by pumping its own events.
 * The first paint after Start's callback gives FirstPaintMs. Stop must come before another Start,
 * since assigning to a joinable std::thread terminates the program.
 */
#include "bench/preview/preview_driver.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include "preview/preview_library.h"

namespace bench {

// Only one driver is reachable from OnStarted at a time: each constructor replaces it and the
// destructor clears it.
PreviewDriver* PreviewDriver::active_ = nullptr;

namespace {

// Runs the window thread's events until done() holds or timeoutMs pass; false on time out.
template <typename Done>
bool PumpUntil(Done done, int timeoutMs) {
    // Checked first so a condition already met returns without running any events.
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    // The condition is polled every 5 ms, but the callback records its own time, so polling delay
    // does not enter the measured figures.
    poll.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Rechecked after the loop so a condition met right at the time-out still counts.
    return done();
}

}  // namespace

PreviewDriver::PreviewDriver(PreviewLibrary& library, QWidget& panel, ResidentSampler& resident)
    : library_(library), panel_(panel), resident_(resident) {
    active_ = this;
}

PreviewDriver::~PreviewDriver() {
    // Destroying a joinable std::thread terminates the program, so a running preview is stopped
    // and joined first.
    if (worker_.joinable())
        Stop();
    active_ = nullptr;
}

void PreviewDriver::OnStarted() {
    if (active_) {
        active_->lastCallback_ = Clock::now();
        ++active_->callbacks_;
    }
}

bool PreviewDriver::WaitForCallbacks(int n) {
    return PumpUntil([&] { return callbacks_ >= n; }, kTimeoutMs);
}

double PreviewDriver::Start(const QString& address) {
    resident_.SetActive(true);
    library_.InitPreviewWindow(static_cast<uintptr_t>(panel_.winId()), panel_.width(),
                               panel_.height());
    library_.SetEventFunction(&PreviewDriver::OnStarted);
    // On the window thread the picture widget exists now: count its paints.
    for (QWidget* child : panel_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->installEventFilter(this);
    // Callbacks accumulate over the driver's life, so after three earlier callbacks Start waits
    // for the fourth.
    const int expected = callbacks_ + 1;
    // Lets eventFilter ignore paints that come before this Start's callback.
    startCallbacks_ = expected;
    firstPaint_.reset();
    firstPaintMs_ = -1;
    done_ = false;
    worker_ = std::thread([this, address] {
        // Kept as a raw tick count in an atomic so the window thread can read the worker's clock
        // reading safely.
        playCalled_ = Clock::now().time_since_epoch().count();
        library_.Play(address);
        library_.DestroyPreviewWindow();
        done_ = true;
    });
    if (!WaitForCallbacks(expected))
        return -1;
    const Clock::time_point called{Clock::duration(playCalled_.load())};
    const double ms = std::chrono::duration<double, std::milli>(lastCallback_ - called).count();
    // The callback follows the hand-over of the picture; the paint that shows it comes after.
    if (PumpUntil([this] { return firstPaint_.has_value(); }, kTimeoutMs))
        firstPaintMs_ = std::chrono::duration<double, std::milli>(*firstPaint_ - called).count();
    return ms;
}

double PreviewDriver::SeekAndWait(int second) {
    const int expected = callbacks_ + 1;
    const Clock::time_point called = Clock::now();
    // A negative result from Seek counts as refusal and returns before any wait.
    if (library_.Seek(second) < 0)
        return kRefused;
    if (!WaitForCallbacks(expected))
        return -1;
    return std::chrono::duration<double, std::milli>(lastCallback_ - called).count();
}

void PreviewDriver::Stop() {
    library_.Stop();
    // Twice the usual time-out, since Play must return and the window be destroyed before done_ is
    // set.
    PumpUntil([this] { return done_.load(); }, kTimeoutMs * 2);
    if (worker_.joinable())
        worker_.join();
    // The window is taken down on the window thread.
    PumpUntil([] { return false; }, 50);
    resident_.SetActive(false);
}

bool PreviewDriver::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        ++paints_;
        // Only the first paint after the last Start's callback is kept; later paints only raise
        // the count.
        if (!firstPaint_ && callbacks_ >= startCallbacks_)
            firstPaint_ = Clock::now();
    }
    // The event is always passed on, never filtered out.
    return QObject::eventFilter(watched, event);
}

}  // namespace bench
