// Writes the seed corpora of the fuzz targets: real files and chunks of this plug-in, made
// through its own writers, so that the fuzzers start from inputs that reach deep.
//
//   fuzz_make_seeds <folder>
//
// <folder>/setchunk      bank and program chunks (default and edited sounds), each behind
//                        the fuzzer's selector byte
// <folder>/program_file  program files written by the plug-in's program-file writer
// <folder>/module_file   the controller assignments as a module file
// <folder>/registry      the settings store's text file after the plug-in saved to it
// <folder>/tuning_file   small tuning files

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/files/PathName.h"
#include "foundation/registry/Registry.h"
#include "fuzz/fuzz_support.h"

using namespace fuzzsupport;

namespace {

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool writeText(const std::filesystem::path& path, const std::string& text) {
    return writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> behind(uint8_t selector, const std::vector<uint8_t>& chunk) {
    std::vector<uint8_t> b{selector};
    b.insert(b.end(), chunk.begin(), chunk.end());
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <folder>\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    for (const char* stem : {"setchunk", "program_file", "module_file", "registry", "tuning_file"}) {
        std::filesystem::create_directories(root / stem);
    }
    Tarvo_c& plugin = product();
    bool ok = true;
    const struct {
        const char* name;
        std::vector<std::pair<int32_t, float>> params;  // host index, normalised value
    } sounds[] = {
        {"default", {}},
        {"edited", {{0, 0.4f}, {11, 0.3f}, {12, 0.7f}, {16, 0.2f}, {48, 0.6f}, {56, 0.5f}, {64, 0.8f}}},
    };
    for (const auto& sound : sounds) {
        for (const auto& p : sound.params) {
            plugin.setParameter(p.first, p.second);
        }
        const std::string name = sound.name;
        ok = writeFile(root / "setchunk" / ("bank-" + name), behind(0, chunkOf(plugin, false))) && ok;
        ok = writeFile(root / "setchunk" / ("program-" + name), behind(1, chunkOf(plugin, true))) && ok;
        const std::filesystem::path fxp = root / "program_file" / (name + ".fxp");
        plugin.saveProgramFile(0, PathName_c(fxp.string()));
        ok = std::filesystem::exists(fxp) && ok;
    }
    const std::filesystem::path module = root / "module_file" / "ecs.MOD";
    ok = plugin.getModuleManager().saveFile(&plugin.getEcs(), PathName_c(module.string()), 0) && ok;

    ok = plugin.getSysGlo().save() && ok;
    ok = plugin.getEcs().saveToRegistry() && ok;
    ok = regSetString("Tarvo_MOD_ECS", "/home/user/Tarvo Modules") && ok;
    std::error_code error;
    std::filesystem::copy_file(std::filesystem::path(privateDir()) / "registry.txt",
                               root / "registry" / "store.txt",
                               std::filesystem::copy_options::overwrite_existing, error);
    ok = !error && ok;

    std::string equal = "! twelve-tone equal temperament\n";
    for (int n = 0; n < 128; ++n) {
        equal += "note " + std::to_string(n) + " = " + std::to_string(n * 100) + "\n";
    }
    std::string quarter = "; quarter tones\n";
    for (int n = 0; n < 128; ++n) {
        quarter += "NOTE" + std::to_string(n) + "=" + std::to_string(n * 50) + ",0\n";
    }
    ok = writeText(root / "tuning_file" / "equal.tun", equal) && ok;
    ok = writeText(root / "tuning_file" / "quarter.tun", quarter) && ok;
    ok = writeText(root / "tuning_file" / "mixed.tun",
                   "[Tuning]\r\n  note 69 = 6900.5\r\nnote 60=6000\r\n; note 1 = 100\r\n"
                   "note 61 = -10\r\nnote 200 = 12000\r\n") && ok;
    if (!ok) {
        std::fprintf(stderr, "fuzz_make_seeds: some seeds could not be written\n");
        return 1;
    }
    return 0;
}
