// Writes compact JSON (no whitespace) straight into a caller's string, for the
// save format. The writer places the commas; the caller keeps the nesting
// balanced. The string is borrowed and must outlive the writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Game::Scripts::Utils::JsonConverters
{

class JsonWriter
{
public:
    explicit JsonWriter(std::string& output) : _output(output) {}

    void StartObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void StartArray() { Open('['); }
    void EndArray() { Close(']'); }

    void PropertyName(std::string_view name);

    void String(std::string_view value);
    void Null() { Raw("null"); }
    void Boolean(bool value) { Raw(value ? "true" : "false"); }
    void Integer(std::int64_t value);
    void Unsigned(std::uint64_t value);

private:
    void Separate()
    {
        if (_needsComma)
        {
            _output.push_back(',');
        }
    }
    void Open(char bracket)
    {
        Separate();
        _output.push_back(bracket);
        _needsComma = false;
    }
    void Close(char bracket)
    {
        _output.push_back(bracket);
        _needsComma = true;
    }
    void Raw(std::string_view text)
    {
        Separate();
        _output.append(text);
        _needsComma = true;
    }
    void Quoted(std::string_view text);

    std::string& _output;
    bool _needsComma = false;
};

} // namespace Game::Scripts::Utils::JsonConverters
