// The IFO library exports ifoOpen like libdvdread does; in one process both
// must keep answering their own callers.
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include "tests/integration/dvd/dvd_fixture.h"

namespace {

using SymbolsTest = DvdFixture;

TEST_F(SymbolsTest, LibdvdreadAndTheIfoLibraryLiveSideBySide) {
    const int32_t handle = Library().Open(Ifo(2).toUtf8().constData(), 0);
    ASSERT_GT(handle, 0);

    dvd_reader_t* dvd = DVDOpen(Disc().toUtf8().constData());
    ASSERT_NE(dvd, nullptr);
    ifo_handle_t* ifo = ::ifoOpen(dvd, 2);
    ASSERT_NE(ifo, nullptr);
    ASSERT_NE(ifo->vts_pgcit, nullptr);
    EXPECT_EQ(ifo->vts_pgcit->nr_of_pgci_srp, Library().NumPGCI(handle));
    ifoClose(ifo);
    DVDClose(dvd);

    EXPECT_STREQ(Library().AudioDesc(handle, 0), "French MPEG-1 2ch (0xC0)");
    Library().Close(handle);
}

TEST(IfoLibraryLoad, MissingLibraryIsReported) {
    QString error;
    EXPECT_EQ(IfoLibrary::Load(QStringLiteral("/nonexistent/folder"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
