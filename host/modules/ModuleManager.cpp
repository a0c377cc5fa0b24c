// ModuleManager_c: module files and the part clipboards.

#include "host/modules/ModuleManager.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/dialogs/MessageBox.h"
#include "foundation/files/FileSys.h"
#include "foundation/params/ParaSet.h"
#include "foundation/parts/Part.h"
#include "host/instrument/Instrument.h"
#include "host/programs/ChunkBlocks.h"
#include "host/synth/Synth.h"

namespace {
constexpr const char* kSaveErrorCaption = "Vostrem Save Error";
constexpr const char* kSaveErrorText = "This module file could not be saved!\n";

// The dialog's owner window: the plug-in has no editor window to offer yet.
class NoWindowOwner : public FileDialogOwner_i {
public:
    void* getDialogOwnerWindow() override { return nullptr; }
};
NoWindowOwner gNoWindowOwner;

uint8_t* sharedClipboard(int which) {
    // Static, so the contents outlast any one ModuleManager_c. The index is not checked and must
    // be 0 or 1.
    static uint8_t buffers[2][ModuleManager_c::kClipboardBytes] = {};
    return buffers[which];
}

// The whole file, at most limit bytes; false when it cannot be read or is larger.
bool readWholeFile(const PathName_c& path, int32_t limit, std::vector<uint8_t>& out) {
    FileSys_c file;
    if (!file.open(path, true, true)) {
        return false;
    }
    std::FILE* f = file.file();
    if (std::fseek(f, 0, SEEK_END) != 0) {
        return false;
    }
    const long length = std::ftell(f);
    // The length is checked before out grows, so an oversized file costs no memory. An empty file
    // fails too.
    if (length <= 0 || length > limit || std::fseek(f, 0, SEEK_SET) != 0) {
        return false;
    }
    out.resize(static_cast<size_t>(length));
    return std::fread(out.data(), 1, out.size(), f) == out.size();
}
}  // namespace

uint8_t* ModuleManager_c::clipboardA() { return sharedClipboard(0); }
uint8_t* ModuleManager_c::clipboardB() { return sharedClipboard(1); }

// Constructed as a member of the plug-in object, after its controller part.
ModuleManager_c::ModuleManager_c(Synth* owner)
    : owner_(owner), dialog_(owner ? &gNoWindowOwner : nullptr) {
    if (owner_) {
        // Routes the ECS part's file commands into runCommand() with instance 0. The handler holds
        // this, so the object must stay at its address until the destructor removes it. With a
        // null owner nothing is registered, and runCommand() returns at once.
        owner_->getEcs().setModuleFileHandler([this](int32_t command) {
            runCommand(&owner_->getEcs(), 0, command, kEcsModuleName);
        });
    }
}

ModuleManager_c::~ModuleManager_c() {
    if (owner_) {
        // Otherwise the owner would keep a handler that points to a destroyed object. The owner
        // must therefore outlive this one.
        owner_->getEcs().setModuleFileHandler(nullptr);
    }
}

// Runs one menu command for a part. The results of load, save, copy and paste are dropped here, so
// a caller cannot tell a failure from a success.
void ModuleManager_c::runCommand(Part_c* part, int32_t instance, int32_t command,
                                 const char* moduleName) {
    if (!owner_ || !part || !moduleName || !*moduleName) {
        return;
    }
    productName_[0] = '\0';
    if (!owner_->getProductString(productName_) || !productName_[0]) {
        return;
    }
    // Keyed by product and module, so each pair has its own remember name. For module "ECS" it
    // ends in "_MOD_ECS".
    const std::string rememberName = std::string(productName_) + "_MOD_" + moduleName;
    const std::string description = std::string(moduleName) + " Module Parameters";
    dialog_.setRememberName(rememberName.c_str());
    // Points into a local string. Every case below has to break rather than return, or the reset
    // at the end is missed and the dialog keeps a dangling pointer.
    dialog_.description = description.c_str();
    dialog_.title = moduleName;
    dialog_.setPatternText("*.MOD");
    switch (command) {
    case kModuleLoad:
    case kModuleSave: {
        owner_->getModuleFolder(moduleName);
        dialog_.mode = command == kModuleLoad ? FileDialog_c::kModeOpen : FileDialog_c::kModeSave;
        // An empty path makes both loadFile() and saveFile() return false before they open a file.
        const PathName_c path = dialog_.run();
        if (command == kModuleLoad) {
            loadFile(part, path, instance);
            // Requested even when the load failed.
            owner_->requestEditorRefresh();
        } else {
            saveFile(part, path, instance);
        }
        break;
    }
    case kModuleCopyA:
        copyToBuffer(part, instance, clipboardA());
        break;
    case kModulePasteA:
        pasteFromBuffer(part, instance, clipboardA());
        owner_->requestEditorRefresh();
        break;
    case kModuleCopyB:
        copyToBuffer(part, instance, clipboardB());
        break;
    case kModulePasteB:
        pasteFromBuffer(part, instance, clipboardB());
        owner_->requestEditorRefresh();
        break;
    case kModuleResetSet:
        part->resetSets(instance, instance + 1);
        owner_->requestEditorRefresh();
        break;
    default:
        break;
    }
    // The texts given to the dialog live only for this call.
    dialog_.title = "File Dialog";
    dialog_.description = "Any File";
}

// Reads a module file into one instance. All checks come before the instrument is touched, so a
// missing file, a wrong type code or a bad instance changes nothing.
bool ModuleManager_c::loadFile(Part_c* part, const PathName_c& path, int32_t instance) {
    if (!part || !owner_ || path.empty()) {
        return false;
    }
    Instrument_c* ins = owner_->getInstrument(instance);
    char product[64] = {};
    if (!ins || instance < 0 || instance >= owner_->getInstrumentCount() ||
        !owner_->getProductString(product)) {
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, kMaxFileBytes, bytes)) {
        return false;
    }
    // Fits an int32_t, as readWholeFile() has limited the length to kMaxFileBytes.
    const int32_t size = static_cast<int32_t>(bytes.size());
    ParaBlockHeader_c h;
    if (!readChunkBlock(bytes.data(), size, 0, h) || h.typeCode != part->getTypeCode()) {
        return false;
    }
    ParaSet_c* set = part->getParaSet();
    if (!set) {
        return false;
    }
    // The instrument is switched off and its voices ended before the values change under them. It
    // goes back on only after the part, the links and the program have been brought up to date. A
    // return added in between would leave it off.
    ins->setEnabled(false);
    owner_->killVoicesOf(instance);
    const int32_t read = set->readBlock(bytes.data(), h.size, h.size, instance);
    part->parameterChanged(instance, -1);
    owner_->propagateLinks(-1, 0.0f);
    owner_->initProgram(instance);
    ins->setEnabled(true);
    // A failed read shows only in this result; the update steps above have run either way.
    return read > 0;
}

bool ModuleManager_c::saveFile(Part_c* part, const PathName_c& path, int32_t instance) {
    if (!part || path.empty()) {
        return false;
    }
    const ParaSet_c* set = part->getParaSet();
    if (!set) {
        return false;
    }
    const int32_t size = set->getBlockSize(instance);
    if (size <= 0 || size > kMaxFileBytes) {
        return false;
    }
    std::vector<uint8_t> block(static_cast<size_t>(size));
    const int32_t written = set->writeBlock(block.data(), size, instance);
    if (written <= 0) {
        return false;
    }
    // A complete new file takes the old one's place, or nothing changes.
    if (!FileSys_c::replaceFile(path, block.data(), static_cast<size_t>(written))) {
        showErrorBox(kSaveErrorCaption, Synth::presetErrorText(kSaveErrorText, path));
        return false;
    }
    return true;
}

bool ModuleManager_c::copyToBuffer(Part_c* part, int32_t instance, uint8_t* clipboard) {
    if (!part || !clipboard || !part->getParaSet()) {
        return false;
    }
    const ParaSet_c* set = part->getParaSet();
    const int32_t size = set->getBlockSize(instance);
    // A block of 16383 bytes fits and one of 16384 is refused. A refused copy leaves the earlier
    // clipboard contents in place.
    if (size <= 0 || size >= kMaxClipBlock) {
        return false;
    }
    // The clipboard must hold at least kMaxClipBlock bytes. Bytes behind a shorter block keep
    // their old contents; pasteFromBuffer() goes by the size in the block's header.
    return set->writeBlock(clipboard, kMaxClipBlock, instance) > 0;
}

bool ModuleManager_c::pasteFromBuffer(Part_c* part, int32_t instance, const uint8_t* clipboard) {
    if (!part || !clipboard || !part->getParaSet() || !owner_) {
        return false;
    }
    ParaBlockHeader_c h;
    // The type code keeps a block copied from one kind of part out of another. The instance is not
    // compared, so a block can be pasted into a different instance.
    if (!readChunkBlock(clipboard, kMaxClipBlock, 0, h) || h.typeCode != part->getTypeCode()) {
        return false;
    }
    if (part->getParaSet()->readBlock(clipboard, h.size, h.size, instance) <= 0) {
        return false;
    }
    // Reached only after a successful read, whereas loadFile() calls it in either case. The
    // instrument stays enabled throughout a paste.
    owner_->initProgram(instance);
    return true;
}
