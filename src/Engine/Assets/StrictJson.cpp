#include "Engine/Assets/StrictJson.h"

#include "Engine/Assets/ContentLimits.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"

#include <optional>
#include <vector>

namespace Engine
{

namespace
{

// nlohmann's parser is iterative; this handler builds the tree itself so that it can refuse a
// value before it is stored: too deep, a repeated key. It keeps the path to the value being
// read, which is the pointer every fault names.
class StrictHandler
{
public:
    using String = Json::string_t;

    StrictHandler(std::string_view text, const std::string& file)
        : _text(text), _file(file), _nul(text.find('\0'))
    {
    }

    bool null() { return Add(Json(nullptr)); }
    bool boolean(bool value) { return Add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return Add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Add(Json(value)); }
    bool number_float(Json::number_float_t value, const String& /*text*/) { return Add(Json(value)); }
    bool string(String& value) { return Add(Json(std::move(value))); }
    bool binary(Json::binary_t& /*value*/) { return Refuse(CurrentPointer(), "binary values are not JSON"); }

    bool start_object(std::size_t /*size*/) { return Open(Json::object()); }
    bool start_array(std::size_t /*size*/) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(String& name)
    {
        Frame& frame = _frames.back();
        if (frame.Container->contains(name))
        {
            return Refuse(JsonPointerAppend(ContainerPointer(), name),
                          "duplicate key '" + name + "' (each key may appear once in an object)");
        }
        frame.Key = std::move(name);
        frame.ValuePending = true;
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& error)
    {
        // The parser reads a NUL byte as the end of the text; anything from there on is not content.
        if (_nul != std::string_view::npos && position > _nul)
        {
            return Refuse(CurrentPointer(),
                          "unexpected NUL byte at " + Where(_nul) + " (content files are text)");
        }
        if (_complete)
        {
            return Refuse("", "unexpected text after the end of the JSON document at " +
                                  Where(WordStart(position)) + " (a file holds exactly one value)");
        }
        const std::string where = Where(position > 0 ? position - 1 : 0);
        if (error.id == 406)
        {
            return Refuse(CurrentPointer(),
                          "number " + lastToken +
                              " is out of range (it does not fit a 64-bit floating-point number)");
        }
        if (_text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        {
            return Refuse("", "the file is empty (expected a JSON object)");
        }
        // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." keeps
        // its useful part: what the parser expected and what it read.
        std::string detail = error.what();
        if (const auto column = detail.find(": "); column != std::string::npos)
        {
            detail = detail.substr(column + 2);
        }
        return Refuse(CurrentPointer(), "invalid JSON at " + where + ": " + detail);
    }

    // A document that ends early at a NUL byte is still refused.
    bool CheckNothingFollows()
    {
        if (_nul != std::string_view::npos)
        {
            return Refuse("",
                          "unexpected text after the end of the JSON document: a NUL byte at " + Where(_nul));
        }
        return true;
    }

    Json TakeRoot() { return std::move(_root); }
    bool Failed() const { return _error.has_value(); }
    [[noreturn]] void Throw() const { throw AssetException(*_error); }

private:
    struct Frame
    {
        Json* Container;
        std::string Key;           // the member being read, in an object
        bool ValuePending = false; // a key has been read and its value has not ended yet
    };

    // Where the value being read goes: the pointer of the innermost open slot.
    std::string CurrentPointer() const
    {
        std::string pointer = ContainerPointer();
        if (_frames.empty())
        {
            return pointer;
        }
        const Frame& last = _frames.back();
        if (last.Container->is_array())
        {
            return JsonPointerAppend(pointer, last.Container->size());
        }
        return last.ValuePending ? JsonPointerAppend(pointer, last.Key) : pointer;
    }

    // The pointer of the innermost open container.
    std::string ContainerPointer() const
    {
        std::string pointer;
        for (std::size_t i = 0; i + 1 < _frames.size(); ++i)
        {
            const Frame& frame = _frames[i];
            pointer = frame.Container->is_array() ? JsonPointerAppend(pointer, frame.Container->size() - 1)
                                                  : JsonPointerAppend(pointer, frame.Key);
        }
        return pointer;
    }

    // Where the word the parser stopped in starts; `position` counts the characters read up to
    // and including the one it stopped at.
    std::size_t WordStart(std::size_t position) const
    {
        constexpr std::string_view Separators = " \t\r\n{}[],:\"";
        std::size_t start = std::min(position > 0 ? position - 1 : 0, _text.size());
        if (start < _text.size() && Separators.find(_text[start]) != std::string_view::npos)
        {
            return start;
        }
        while (start > 0 && Separators.find(_text[start - 1]) == std::string_view::npos)
        {
            --start;
        }
        return start;
    }

    // "line 3, column 7" of the character at `offset` (from 0).
    std::string Where(std::size_t offset) const
    {
        const std::size_t end = std::min(offset, _text.size());
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t i = 0; i < end; ++i)
        {
            if (_text[i] == '\n')
            {
                ++line;
                column = 1;
            }
            else
            {
                ++column;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }

    Json* Store(Json value)
    {
        if (_frames.empty())
        {
            _root = std::move(value);
            return &_root;
        }
        Frame& frame = _frames.back();
        if (frame.Container->is_array())
        {
            frame.Container->push_back(std::move(value));
            return &frame.Container->back();
        }
        Json& slot = (*frame.Container)[frame.Key];
        slot = std::move(value);
        return &slot;
    }

    bool Add(Json value)
    {
        Store(std::move(value));
        EndValue();
        return true;
    }

    bool Open(Json container)
    {
        if (_frames.size() >= static_cast<std::size_t>(ContentLimits::MaxDocumentDepth))
        {
            return Refuse(CurrentPointer(), "arrays and objects nest more than " +
                                                std::to_string(ContentLimits::MaxDocumentDepth) +
                                                " levels deep (the most a content file may nest)");
        }
        Json* stored = Store(std::move(container));
        _frames.push_back(Frame{stored, {}, false});
        return true;
    }

    bool Close()
    {
        _frames.pop_back();
        EndValue();
        return true;
    }

    void EndValue()
    {
        if (_frames.empty())
        {
            _complete = true;
            return;
        }
        _frames.back().ValuePending = false;
    }

    bool Refuse(const std::string& pointer, std::string message)
    {
        _error = AssetErrorText(_file, pointer, message);
        return false;
    }

    std::string_view _text;
    const std::string& _file;
    std::size_t _nul; // the first NUL byte in the text, or npos
    Json _root;
    std::vector<Frame> _frames;
    bool _complete = false;
    std::optional<std::string> _error;
};

} // namespace

Json ParseStrictJson(std::string_view text, const std::string& file)
{
    StrictHandler handler(text, file);
    const bool parsed =
        Json::sax_parse(text.begin(), text.end(), &handler, Json::input_format_t::json, true) &&
        handler.CheckNothingFollows();
    if (handler.Failed())
    {
        handler.Throw();
    }
    if (!parsed)
    {
        throw AssetException(AssetErrorText(file, "", "invalid JSON"));
    }
    return handler.TakeRoot();
}

} // namespace Engine
