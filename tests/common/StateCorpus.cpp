/*
 * Generates damaged copies of a valid saved state, each labelled with what reading it should do.
 * makeCase picks one of six generators at random. The generators work on a block in the saved
 * state's layout: four magic bytes, four length bytes, the text, then a zero byte.
 * writeLengthField and wrap are also reachable outside this file.
 */
#include "StateCorpus.h"

#include <string_view>

namespace StateCorpus
{
namespace
{
constexpr juce::uint32 magicNumber = 0x21324356; // "VC2!"
constexpr int headerSize = 8;

std::string_view bytesOf (const juce::MemoryBlock& block)
{
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

// How many leading bytes of a state the XML parser needs to read its document: the parser
// takes a "</" as the closing tag, with or without the name and '>' behind it.
int completeDocumentSize (const juce::MemoryBlock& state)
{
    // Searches from the end so that the root's closing tag is found; for example, a state whose
    // last "</" starts at byte 900 needs its first 902 bytes.
    const auto closingTag = bytesOf (state).rfind ("</");
    jassert (closingTag != std::string_view::npos);
    return static_cast<int> (closingTag) + 2;
}

juce::String textOf (const juce::MemoryBlock& state)
{
    const auto bytes = bytesOf (state);
    return juce::String::fromUTF8 (bytes.data() + headerSize, static_cast<int> (bytes.size()) - headerSize - 1);
}

juce::MemoryBlock randomBytes (juce::Random& random, int size)
{
    juce::MemoryBlock block (static_cast<size_t> (size));

    if (size > 0)
        random.fillBitsRandomly (block.getData(), block.getSize());

    return block;
}

Case randomBlock (juce::Random& random)
{
    // Between 0 and 599 bytes, with a valid header only by chance.
    return { "random bytes", randomBytes (random, random.nextInt (600)), Expectation::ignored };
}

Case randomText (juce::Random& random)
{
    // At least nine bytes with the right magic, so the reader gets past the first check and then
    // meets a random length and random text.
    auto block = randomBytes (random, headerSize + 1 + random.nextInt (600));
    const auto magic = juce::ByteOrder::swapIfBigEndian (magicNumber);
    block.copyFrom (&magic, 0, sizeof (magic));
    return { "random text", block, Expectation::ignored };
}

Case cut (const juce::MemoryBlock& state, juce::Random& random)
{
    // Any length from 0 to the full block, inclusive.
    const int size = random.nextInt (static_cast<int> (state.getSize()) + 1);
    juce::MemoryBlock block (state.getData(), static_cast<size_t> (size));
    // A cut right behind the root's name still parses, as an empty document; that changes
    // nothing either, since every parameter then keeps its value.
    return { "cut to " + juce::String (size) + " bytes", block,
             size < completeDocumentSize (state) ? Expectation::ignored : Expectation::restoresSource };
}

Case rewrittenLength (const juce::MemoryBlock& state, juce::Random& random)
{
    const int stateSize = static_cast<int> (state.getSize());
    const int textLength = stateSize - headerSize - 1;
    // Half the time any int, negative ones included; otherwise the true text length off by -40 to
    // 40.
    const auto length = random.nextBool() ? random.nextInt() : textLength + random.nextInt ({ -40, 41 });

    auto block = state;
    writeLengthField (block, static_cast<juce::uint32> (length));

    // The text runs to the length, the end of the block or the zero byte, whichever comes first.
    const bool complete = length > 0 && headerSize + std::min (length, textLength) >= completeDocumentSize (state);
    // With the closing tag at byte 900 and 950 bytes of text, any length from 894 up counts as
    // complete, since 8 + 894 reaches 902.
    return { "length field " + juce::String (length), block,
             complete ? Expectation::restoresSource : Expectation::ignored };
}

Case flippedBits (const juce::MemoryBlock& state, juce::Random& random)
{
    auto block = state;
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    // One to four flipped bits, anywhere in the block, header and zero byte included, so no
    // outcome is fixed.
    const int flips = 1 + random.nextInt (4);

    for (int i = 0; i < flips; ++i)
        bytes[random.nextInt (static_cast<int> (block.getSize()))] ^=
            static_cast<juce::uint8> (1 << random.nextInt (8));

    return { juce::String (flips) + " flipped bits", block, Expectation::anything };
}

juce::String oddNumber (juce::Random& random)
{
    static const juce::StringArray fixed{ "nan",   "NaN",    "-nan",   "inf",     "-inf", "INF", "1e400", "-1e400",
                                          "1e300", "-1e300", "3.5e38", "-3.5e38", "abc",  "",    "12abc", "0x10",
                                          "-0",    "1e-45",  " 5",     "--1",     "1e",   "." };

    // Picks one of three sources: a fixed list of odd texts, a random number up to half of 10^39
    // in size, or a bare power of ten whose exponent, -400 to 399, often falls outside float or
    // double.
    switch (random.nextInt (3))
    {
    case 0:
        return fixed[random.nextInt (fixed.size())];
    case 1:
        return juce::String ((random.nextDouble() - 0.5) * std::pow (10.0, random.nextInt (40)));
    default:
        return "1e" + juce::String (random.nextInt ({ -400, 400 }));
    }
}

// Rewrites some "value" attributes to odd numbers, or drops them altogether.
Case oddValues (const juce::MemoryBlock& state, juce::Random& random)
{
    static const juce::String valueStart (" value=\"");

    auto text = textOf (state);
    juce::Array<int> starts;

    for (int i = text.indexOf (valueStart); i >= 0; i = text.indexOf (i + 1, valueStart))
        starts.add (i);

    const int edits = 1 + random.nextInt (5);
    juce::StringArray edited;

    // From the last attribute to the first, so that earlier positions stay valid.
    for (int i = starts.size(); --i >= 0;)
    {
        // Each attribute is edited with chance edits / count, so on average about edits of them
        // change.
        if (random.nextInt (starts.size()) >= edits)
            continue;

        const int start = starts[i];
        const int end = text.indexOf (start + valueStart.length(), "\"") + 1;
        // One time in eight the attribute is removed entirely.
        const auto replacement = random.nextInt (8) == 0 ? juce::String() : valueStart + oddNumber (random) + "\"";
        text = text.replaceSection (start, end - start, replacement);
        edited.add (replacement.isEmpty() ? "(none)" : replacement.trim());
    }

    // wrap gives the edited text a fresh header with a matching length.
    return { "values " + edited.joinIntoString (", "), wrap (text), Expectation::anything };
}
} // namespace

void writeLengthField (juce::MemoryBlock& block, juce::uint32 length)
{
    // The length field is bytes 4 to 7, stored little-endian on any host.
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian (length);
    block.copyFrom (&littleEndian, 4, sizeof (littleEndian));
}

juce::MemoryBlock wrap (const juce::String& xmlText)
{
    juce::MemoryBlock block;

    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt (static_cast<int> (magicNumber));
        // A placeholder length, patched below once the text's size is known.
        out.writeInt (0);
        out << xmlText;
        out.writeByte (0);
    }

    // Counts only the text, not the header or the zero byte.
    writeLengthField (block, static_cast<juce::uint32> (block.getSize()) - headerSize - 1);
    return block;
}

Case makeCase (const juce::MemoryBlock& validState, juce::Random& random)
{
    switch (random.nextInt (6))
    {
    case 0:
        return randomBlock (random);
    case 1:
        return randomText (random);
    case 2:
        return cut (validState, random);
    case 3:
        return rewrittenLength (validState, random);
    case 4:
        return flippedBits (validState, random);
    default:
        return oddValues (validState, random);
    }
}
} // namespace StateCorpus
