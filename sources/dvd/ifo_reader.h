#pragma once

#include <QString>
#include <cstdint>
#include <memory>

// The calls of the IFO reader library, one to one, so that the listers can be
// run over the real library or over a stand-in in tests.
class IfoReader {
  public:
    virtual ~IfoReader() = default;

    virtual int32_t Open(const char* path, int32_t flags) = 0;
    virtual void Close(int32_t handle) = 0;
    virtual int32_t NumPGCI(int32_t handle) = 0;
    virtual int32_t NumAudio(int32_t handle) = 0;
    virtual const char* AudioDesc(int32_t handle, int32_t index) = 0;
    virtual int32_t NumSubPic(int32_t handle) = 0;
    virtual const char* SubPicDesc(int32_t handle, int32_t index) = 0;
    // Fills the 4-byte time area, returns the cell count.
    virtual int32_t PGCIInfo(int32_t handle, int32_t chain, uint8_t* timeArea) = 0;
    // Fills cell count * 17 bytes.
    virtual int32_t PGCICells(int32_t handle, int32_t chain, uint8_t* cells) = 0;
    virtual const char* VideoDesc(int32_t handle) = 0;
};

// The IFO reader library in the program folder, loaded at run time. It is kept
// out of the global symbol namespace because libdvdread, which the preview
// uses, exports functions of the same names.
class IfoLibrary : public IfoReader {
  public:
    ~IfoLibrary() override;

    // Loads the library from programFolder ("libifoinfo.so" on Linux). Returns
    // nullptr and says why in error when it is missing or incomplete.
    static std::unique_ptr<IfoLibrary> Load(const QString& programFolder, QString* error);

    int32_t Open(const char* path, int32_t flags) override;
    void Close(int32_t handle) override;
    int32_t NumPGCI(int32_t handle) override;
    int32_t NumAudio(int32_t handle) override;
    const char* AudioDesc(int32_t handle, int32_t index) override;
    int32_t NumSubPic(int32_t handle) override;
    const char* SubPicDesc(int32_t handle, int32_t index) override;
    int32_t PGCIInfo(int32_t handle, int32_t chain, uint8_t* timeArea) override;
    int32_t PGCICells(int32_t handle, int32_t chain, uint8_t* cells) override;
    const char* VideoDesc(int32_t handle) override;

  private:
    struct Functions;
    IfoLibrary();
    std::unique_ptr<Functions> functions_;
};

// Opens a file through a reader and closes it when leaving the scope.
class IfoHandle {
  public:
    IfoHandle(IfoReader& reader, const char* path) : reader_(reader), id_(reader.Open(path, 0)) {}
    ~IfoHandle() {
        if (id_ != 0) {
            reader_.Close(id_);
        }
    }
    IfoHandle(const IfoHandle&) = delete;
    IfoHandle& operator=(const IfoHandle&) = delete;

    int32_t Id() const { return id_; }

  private:
    IfoReader& reader_;
    int32_t id_;
};
