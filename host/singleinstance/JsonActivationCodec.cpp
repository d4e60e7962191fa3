// The activation message through the JSON layer's single-instance record and its shared default options.
#include "host/singleinstance/JsonActivationCodec.h"

#include "json/Codec.h"
#include "json/HostRecords.h"

namespace orv::host {

ActivationCodec JsonActivationCodec() {
    ActivationCodec codec;
    codec.Encode = [](const ActivationMessage& message) {
        json::SingleInstanceMessage record;
        record.Type = message.Type;
        if (message.Args) {
            record.Args.emplace();
            for (const std::string& arg : *message.Args) record.Args->emplace_back(arg);
        }
        record.Cwd = message.Cwd;
        return json::Serialize(record);
    };
    codec.Decode = [](std::string_view text) -> std::optional<ActivationMessage> {
        std::optional<json::SingleInstanceMessage> record;
        try {
            record = json::Deserialize<std::optional<json::SingleInstanceMessage>>(text);
        } catch (const std::exception&) {
            return std::nullopt;  // not a message; the listener ignores it
        }
        if (!record || !record->Type) return std::nullopt;
        ActivationMessage message{*record->Type, std::nullopt, record->Cwd};
        if (record->Args) {
            message.Args.emplace();
            // A null element carries no argument; it is kept as empty text so positions stay.
            for (const auto& arg : *record->Args) message.Args->push_back(arg.value_or(std::string{}));
        }
        return message;
    };
    return codec;
}

}  // namespace orv::host
