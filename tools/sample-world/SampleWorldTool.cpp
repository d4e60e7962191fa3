// Makes the sample world archive: orrinvale-sample-world CONTENT_FOLDER OUT_ZIP OUT_BYTES_INC.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/library/WorldArchive.h"
#include "app/library/WorldFolders.h"
#include "json/DateTime.h"
#include "storage/ConnectionPool.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/BackMatterSectionRepository.h"
#include "storage/repositories/BookRepository.h"
#include "storage/repositories/ChapterRepository.h"
#include "storage/repositories/DraftRepository.h"
#include "storage/repositories/PlotEventConnectionRepository.h"
#include "storage/repositories/PlotEventRepository.h"
#include "storage/repositories/PlotRepository.h"
#include "storage/repositories/SceneRepository.h"
#include "storage/repositories/SharedBackMatterSectionRepository.h"
#include "storage/repositories/StorylineRepository.h"
#include "storage/repositories/TitlePageRepository.h"

namespace fs = std::filesystem;
namespace library = orv::app::library;

namespace {

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// Files of a content folder in name order; a leading number orders them and is not part of the name.
std::vector<fs::path> OrderedFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string NameOf(const fs::path& file) {
    std::string stem = file.stem().string();
    const auto space = stem.find(' ');
    if (space != std::string::npos && std::all_of(stem.begin(), stem.begin() + static_cast<long>(space), ::isdigit)) {
        stem.erase(0, space + 1);
    }
    return stem;
}

void AddSharedBackMatter(const std::shared_ptr<orv::storage::WorldConnectionManager>& manager,
                         const fs::path& content) {
    orv::storage::SharedBackMatterSectionRepository sections(manager);
    double position = 1;
    for (const auto& file : OrderedFiles(content / "shared-back-matter")) {
        orv::wire::SharedBackMatterSection section;
        section.Name = NameOf(file);
        section.Content = Trimmed(ReadText(file));
        section.Position = position++;
        section.CreatedOn = orv::json::DateTime::UtcNow();
        sections.Insert(section);
    }
}

// Plain text as a Quill Delta: one insert, paragraphs separated by a single line break, ending in one.
std::string DeltaOfText(const std::string& text) {
    std::string paragraphs;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        paragraphs += line;
        paragraphs += '\n';
    }
    if (paragraphs.empty()) paragraphs = "\n";
    std::string json = "{\"ops\":[{\"insert\":\"";
    for (unsigned char c : paragraphs) {
        switch (c) {
            case '"':
                json += "\\\"";
                break;
            case '\\':
                json += "\\\\";
                break;
            case '\n':
                json += "\\n";
                break;
            case '\t':
                json += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    json += escaped;
                } else {
                    json += static_cast<char>(c);
                }
        }
    }
    json += "\"}]}";
    return json;
}

// "key: value" lines.
std::map<std::string, std::string> ReadFields(const fs::path& file) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(ReadText(file));
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        fields[line.substr(0, colon)] = Trimmed(value);
    }
    return fields;
}

std::optional<std::string> Field(const std::map<std::string, std::string>& fields, const std::string& key) {
    auto found = fields.find(key);
    if (found == fields.end() || found->second.empty()) return std::nullopt;
    return found->second;
}

std::vector<fs::path> OrderedFolders(const fs::path& folder) {
    std::vector<fs::path> folders;
    if (!fs::is_directory(folder)) return folders;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory()) folders.push_back(entry.path());
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

// A book as a new book of the application has it: one draft with its title page, back matter that follows the
// shared sections, and the chapters and scenes of the content folder.
void AddBook(const std::shared_ptr<orv::storage::WorldConnectionManager>& manager, const fs::path& folder) {
    if (!fs::is_regular_file(folder / "book.txt")) return;
    const auto fields = ReadFields(folder / "book.txt");
    const auto now = orv::json::DateTime::UtcNow();

    orv::wire::Book book;
    book.Title = Field(fields, "title");
    book.Subtitle = Field(fields, "subtitle");
    book.Summary = Field(fields, "summary");
    book.Genre = Field(fields, "genre");
    book.CreatedOn = now;
    book = orv::storage::BookRepository(manager).Insert(book);

    orv::wire::Draft draft;
    draft.Name = "Draft 1";
    draft.BookId = book.Id;
    if (auto dedication = Field(fields, "dedication")) draft.Dedication = DeltaOfText(*dedication);
    draft.HiddenFrontMatter.emplace();
    draft.CreatedOn = now;
    draft = orv::storage::DraftRepository(manager).Insert(draft);

    orv::wire::TitlePage page;
    page.DraftId = draft.Id;
    page.Title = book.Title;
    page.Subtitle = book.Subtitle;
    page.ImageSize = 1;
    page.CreatedOn = now;
    orv::storage::TitlePageRepository(manager).Insert(page);
    orv::storage::BackMatterSectionRepository(manager).SeedNewDraft(draft.Id);

    orv::storage::ChapterRepository chapters(manager);
    orv::storage::SceneRepository scenes(manager);
    double chapterPosition = 1;
    for (const auto& chapterFolder : OrderedFolders(folder / "chapters")) {
        orv::wire::Chapter chapter;
        chapter.Title = NameOf(chapterFolder);
        chapter.DraftId = draft.Id;
        chapter.Position = chapterPosition++;
        chapter.Type = 0;
        chapter.CreatedOn = now;
        chapter = chapters.Insert(chapter);
        double scenePosition = 1;
        for (const auto& file : OrderedFiles(chapterFolder)) {
            orv::wire::Scene scene;
            scene.Name = NameOf(file);
            scene.ChapterId = chapter.Id;
            scene.Position = scenePosition++;
            scene.Content = DeltaOfText(ReadText(file));
            scene.CreatedOn = now;
            scenes.Insert(scene);
        }
    }
}

// The storyline board of storylines.txt, in one unit of work: storylines, plots, events placed on the canvas and
// the connections between events.
void AddStorylines(const std::shared_ptr<orv::storage::WorldConnectionManager>& manager, const fs::path& file) {
    if (!fs::is_regular_file(file)) return;
    const orv::storage::StorylineRepository storylines(manager);
    const orv::storage::PlotRepository plots(manager);
    const orv::storage::PlotEventRepository events(manager);
    const orv::storage::PlotEventConnectionRepository connections(manager);
    auto work = storylines.BeginWork(orv::storage::WorkKind::Write);
    const auto now = orv::json::DateTime::UtcNow();
    std::optional<orv::wire::Storyline> storyline;
    std::optional<orv::wire::Plot> plot;
    std::vector<std::int32_t> eventIds;
    auto flushStoryline = [&] {
        if (storyline && !storyline->Id) storyline = storylines.Insert(work, *storyline);
    };
    auto flushPlot = [&] {
        flushStoryline();
        if (plot && !plot->Id) {
            plot->StorylineId = storyline->Id;
            plot = plots.Insert(work, *plot);
        }
    };
    std::istringstream lines(ReadText(file));
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        std::string value = Trimmed(line.substr(colon + 1));
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        if (key == "storyline") {
            flushPlot();
            storyline.emplace();
            storyline->Name = value;
            storyline->Position = storylines.GetMaxPosition(work) + 1;
            storyline->CreatedOn = now;
            plot.reset();
        } else if (key == "description" && storyline) {
            storyline->Description = value;
        } else if (key == "plot" && storyline) {
            flushPlot();
            flushStoryline();
            plot.emplace();
            plot->Name = value;
            plot->Position = plots.GetMaxPosition(work, storyline->Id) + 1;
            plot->CreatedOn = now;
        } else if (key == "archetype" && plot) {
            plot->Archetype = value;
        } else if (key == "summary" && plot) {
            plot->Summary = value;
        } else if (key == "event" && plot) {
            flushPlot();
            // "x, y: text"
            const auto comma = value.find(',');
            const auto text = value.find(':');
            if (comma == std::string::npos || text == std::string::npos) throw std::runtime_error("bad event: " + line);
            orv::wire::PlotEvent event;
            event.PlotId = plot->Id;
            event.PositionX = std::stod(value.substr(0, comma));
            event.PositionY = std::stod(value.substr(comma + 1, text - comma - 1));
            event.Description = Trimmed(value.substr(text + 2));
            event.Position = events.GetMaxPosition(work, plot->Id) + 1;
            event.CreatedOn = now;
            eventIds.push_back(events.Insert(work, event).Id);
        } else if (key == "connection") {
            // "from -> to: label", numbered from 1 in file order.
            const auto arrow = value.find("->");
            const auto text = value.find(':');
            if (arrow == std::string::npos || text == std::string::npos) throw std::runtime_error("bad link: " + line);
            const auto from = std::stoul(value.substr(0, arrow));
            const auto to = std::stoul(value.substr(arrow + 2, text - arrow - 2));
            if (from < 1 || to < 1 || from > eventIds.size() || to > eventIds.size()) {
                throw std::runtime_error("no such event: " + line);
            }
            orv::wire::PlotEventConnection connection;
            connection.SourcePlotEventId = eventIds[from - 1];
            connection.TargetPlotEventId = eventIds[to - 1];
            connection.Label = Trimmed(value.substr(text + 2));
            connections.Insert(work, connection);
        }
    }
    flushPlot();
    work.Commit();
}

void WriteByteList(const fs::path& archive, const fs::path& output) {
    const std::string bytes = ReadText(archive);
    std::string text;
    text.reserve(bytes.size() * 5);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += std::to_string(static_cast<unsigned char>(bytes[i]));
        text += (i % 24 == 23) ? ",\n" : ",";
    }
    text += '\n';
    const fs::path partial = output.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw std::runtime_error("cannot write " + partial.string());
    }
    fs::rename(partial, output);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: orrinvale-sample-world CONTENT_FOLDER OUT_ZIP OUT_BYTES_INC\n";
        return 2;
    }
    const fs::path content = argv[1];
    const fs::path zip = argv[2];
    const fs::path bytes = argv[3];
    const fs::path work = fs::temp_directory_path() / ("orrinvale-sample-world-" + library::NewIdentifier());
    int status = 0;
    try {
        const std::string name = Trimmed(ReadText(content / "world-name.txt"));
        const std::string safe = library::MakeSafeFileName(name);
        if (safe.empty()) throw std::runtime_error("the sample world needs a name");
        const fs::path folder = work / safe;
        for (const char* sub : {"Exports", "Images/Characters", "Images/Locations", "Images/Covers", "Images/Chapters",
                                "Images/DraftDefaults", "Images/MapIcons", "Images/LocationMaps"}) {
            fs::create_directories(folder / sub);
        }
        {
            auto manager = std::make_shared<orv::storage::WorldConnectionManager>();
            manager->Create(folder / (safe + std::string(library::kProjectExtension)));
            AddSharedBackMatter(manager, content);
            AddBook(manager, content / "book");
            AddStorylines(manager, content / "storylines.txt");
            manager->Close();
        }
        orv::storage::ConnectionPool::Shared().ClearAll();
        fs::create_directories(zip.parent_path());
        library::WriteWorldArchive(folder, zip);
        WriteByteList(zip, bytes);
    } catch (const std::exception& error) {
        std::cerr << "orrinvale-sample-world: " << error.what() << '\n';
        status = 1;
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return status;
}
