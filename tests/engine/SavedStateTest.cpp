/*
 * Checks the saved-state format and how restoring treats good, damaged and unusual blocks. A block
 * is made by saving a processor, parsed with xmlOf, edited, and wrapped again with binaryOf before
 * it is restored. The fixture gives two processors with different settings, so any value a restore
 * changes is visible. expectIgnored snapshots values, saved bytes and host notifications around a
 * restore and requires all three to stay as they were.
 */
#include "StateTestHelpers.h"

#include "common/StateCorpus.h"

#include <cmath>
#include <cstring>
#include <set>

using namespace StateTestHelpers;

namespace
{
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    // Unwraps the binary header whose layout the FreshSave test spells out.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
}

juce::MemoryBlock binaryOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

juce::XmlElement* childFor (juce::XmlElement& xml, const juce::String& id)
{
    // Returns null when no child carries that id.
    return xml.getChildByAttribute ("id", id);
}

class SavedStateTest : public ::testing::Test
{
protected:
    // Source and target differ from each other and from the defaults, so restoring source into
    // target moves visible values.
    void SetUp() override
    {
        configureSource (source);
        configureTarget (target);
    }

    // A block that must be ignored leaves every value, the saved tree and the host alone.
    void expectIgnored (const juce::MemoryBlock& block)
    {
        const auto valuesBefore = rawValues (target);
        const auto savedBefore = save (target);
        HostNotifications notifications (target);

        restore (target, block);

        EXPECT_EQ (rawValues (target), valuesBefore);
        EXPECT_EQ (bytesOf (save (target)), bytesOf (savedBefore));
        EXPECT_EQ (notifications.count, 0);
    }

    BrastonixProcessor source, target;
};
} // namespace

TEST (SavedState, FreshSaveIsOneLineOfWrappedXmlWithEveryParameter)
{
    BrastonixProcessor processor;
    const auto block = save (processor);
    const auto* bytes = static_cast<const char*> (block.getData());
    const auto size = block.getSize();

    // Four magic bytes, a four-byte length and a trailing zero take nine bytes, so a block of nine
    // or fewer holds no text.
    ASSERT_GT (size, 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The length field counts only the text: a 1000-byte block carries 991 bytes of text from
    // offset 8 to 998, then the zero at 999.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), size - 9);
    EXPECT_EQ (bytes[size - 1], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8, static_cast<int> (size) - 9);
    // The whole document sits on one line, with the declaration and the root separated by a single
    // space.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMS><PARAM ")) << text;

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    EXPECT_EQ (xml->getNumAttributes(), 0);

    std::set<juce::String> ids;

    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        ASSERT_EQ (child->getNumAttributes(), 2);
        EXPECT_EQ (child->getAttributeName (0), "id");
        EXPECT_EQ (child->getAttributeName (1), "value");

        const auto id = child->getStringAttribute ("id");
        // insert returns false for an id already seen, which catches a parameter saved twice.
        EXPECT_TRUE (ids.insert (id).second) << "twice: " << id;
        EXPECT_FLOAT_EQ (static_cast<float> (child->getDoubleAttribute ("value")), rawValue (processor, id)) << id;
    }

    // Distinct ids, each one rawValue can resolve, and exactly 42 of them.
    EXPECT_EQ (ids.size(), 42u);
}

TEST_F (SavedStateTest, RestoringItsOwnSaveChangesAndNotifiesNothing)
{
    const auto block = save (target);
    const auto before = rawValues (target);
    HostNotifications notifications (target);

    restore (target, block);

    EXPECT_EQ (notifications.count, 0);
    EXPECT_EQ (rawValues (target), before);
    // The resave matches byte for byte, so restoring may not reorder, reformat or round anything
    // stored.
    EXPECT_EQ (bytesOf (save (target)), bytesOf (block));
}

TEST_F (SavedStateTest, AnotherInstanceTakesEveryValue)
{
    restore (target, save (source));
    expectValuesNear (rawValues (target), rawValues (source));
}

TEST_F (SavedStateTest, DocumentElementMustBeNamedParamsInAnyCase)
{
    const struct
    {
        const char* name;
        bool accepted;
    } cases[] = { { "PARAMS", true }, { "params", true },   { "Params", true },
                  { "PARAM", false }, { "PARAMSX", false }, { "STATE", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each name edits a fresh parse of source's save, so earlier renames don't carry over.
        auto xml = xmlOf (save (source));
        xml->setTagName (c.name);

        if (! c.accepted)
        {
            expectIgnored (binaryOf (*xml));
            continue;
        }

        // A fresh processor holds defaults that differ from source, so matching source proves the
        // renamed document was applied.
        BrastonixProcessor processor;
        restore (processor, binaryOf (*xml));
        expectValuesNear (rawValues (processor), rawValues (source));
        // The root keeps the spelling it was restored with rather than going back to PARAMS.
        EXPECT_EQ (xmlOf (save (processor))->getTagName(), c.name);
    }
}

TEST_F (SavedStateTest, UnusableBlocksAreIgnored)
{
    const auto valid = save (source);
    // prefix keeps the original length field, so a cut block's header claims more text than is
    // left.
    const auto prefix = [&valid] (size_t size) { return juce::MemoryBlock (valid.getData(), size); };
    const auto withLength = [&valid] (juce::uint32 length)
    {
        auto block = valid;
        StateCorpus::writeLengthField (block, length);
        return block;
    };

    auto wrongMagic = valid;
    // Index 3 is the last of the four magic bytes.
    wrongMagic[3] = '?';

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "empty", {} },
        { "header only", prefix (8) },
        { "wrong magic", wrongMagic },
        { "length 0", withLength (0) },
        { "length -1", withLength (0xffffffffu) },
        { "length with only the top bit", withLength (0x80000000u) },
        { "cut in half", prefix (valid.getSize() / 2) },
        { "cut before the closing tag", prefix (bytesOf (valid).rfind ("</")) },
        // Parses as an empty document: every parameter lacks its child and keeps its value.
        { "cut right behind the root's name", prefix (bytesOf (valid).find ("<PARAMS") + 7) },
        { "not XML", StateCorpus::wrap ("settings: none") },
    };

    for (const auto& [name, block] : cases)
    {
        SCOPED_TRACE (name);
        expectIgnored (block);
    }
}

TEST_F (SavedStateTest, LengthBeyondTheBlockStillRestoresACompleteDocument)
{
    const auto valid = save (source);

    // Each length overstates the text. The block's full size claims nine bytes too many, and the
    // largest positive 32-bit value claims far more. Both must still yield the full document, with
    // and without the trailing zero byte.
    for (const bool withZeroByte : { true, false })
    {
        for (const juce::uint32 length : { static_cast<juce::uint32> (valid.getSize()), 0x7fffffffu })
        {
            SCOPED_TRACE (juce::String (length) + (withZeroByte ? " with" : " without") + " the zero byte");
            // Dropping the last byte removes the zero terminator, so only the end of the block can
            // stop the text.
            juce::MemoryBlock block (valid.getData(), valid.getSize() - (withZeroByte ? 0 : 1));
            StateCorpus::writeLengthField (block, length);

            BrastonixProcessor processor;
            restore (processor, block);
            expectValuesNear (rawValues (processor), rawValues (source));
        }
    }
}

TEST_F (SavedStateTest, MissingDivisionKeepsItsValueAndOneWithoutValueTakesTheDefault)
{
    auto withoutChild = xmlOf (save (source));
    // Only dlyDiv's child is removed; every other child still carries source's value.
    withoutChild->removeChildElement (childFor (*withoutChild, ParameterIDs::dlyDiv), true);

    restore (target, binaryOf (*withoutChild));
    // 7 is target's own value rather than source's 2, while outGain at source's -3 shows the rest
    // of the document was applied.
    EXPECT_EQ (rawValue (target, ParameterIDs::dlyDiv), 7.0f);
    EXPECT_NEAR (rawValue (target, ParameterIDs::outGain), -3.0f, 1.0e-4f);

    // The kept value is also what the next save holds.
    const auto saved = xmlOf (save (target));
    ASSERT_NE (childFor (*saved, ParameterIDs::dlyDiv), nullptr);
    EXPECT_EQ (childFor (*saved, ParameterIDs::dlyDiv)->getDoubleAttribute ("value"), 7.0);

    auto withoutValue = xmlOf (save (source));
    childFor (*withoutValue, ParameterIDs::dlyDiv)->removeAttribute ("value");

    restore (target, binaryOf (*withoutValue));
    // A child with an id but no value attribute sets 4: neither target's 7 nor source's 2.
    EXPECT_EQ (rawValue (target, ParameterIDs::dlyDiv), 4.0f);
}

TEST_F (SavedStateTest, UnknownChildrenSurviveIntoTheNextSave)
{
    // Non-ASCII text must still read as valid UTF-8.
    const juce::String note (juce::CharPointer_UTF8 ("d\xc3\xa9j\xc3\xa0 vu \xe2\x82\xac \xf0\x9f\x94\xab"));

    auto xml = xmlOf (save (source));
    // A PARAM whose id no parameter has, plus an unrelated NOTE element; both must come back out
    // of the next save unchanged.
    auto* future = xml->createNewChildElement ("PARAM");
    future->setAttribute ("id", "futureKnob");
    future->setAttribute ("value", 0.25);
    xml->createNewChildElement ("NOTE")->setAttribute ("text", note);

    restore (target, binaryOf (*xml));
    expectValuesNear (rawValues (target), rawValues (source));

    const auto again = xmlOf (save (target));
    ASSERT_NE (childFor (*again, "futureKnob"), nullptr);
    EXPECT_EQ (childFor (*again, "futureKnob")->getDoubleAttribute ("value"), 0.25);
    ASSERT_NE (again->getChildByName ("NOTE"), nullptr);
    EXPECT_EQ (again->getChildByName ("NOTE")->getStringAttribute ("text"), note);
}

// Without care a "nan" would reach the parameter and be written into every later save.
TEST_F (SavedStateTest, ValueThatIsNoFiniteNumberKeepsTheCurrentValue)
{
    // 1e400 overflows both float and double, so it is checked alongside the explicit infinities.
    for (const char* text : { "nan", "NaN", "-nan", "inf", "-inf", "1e400" })
    {
        SCOPED_TRACE (text);
        // A fresh processor per text keeps values spoiled by one case from hiding in the next
        // case's snapshot.
        BrastonixProcessor processor;
        configureTarget (processor);
        const auto before = rawValues (processor);

        auto xml = xmlOf (save (source));

        for (auto* child : xml->getChildIterator())
            child->setAttribute ("value", text);

        HostNotifications notifications (processor);
        restore (processor, binaryOf (*xml));

        EXPECT_EQ (rawValues (processor), before);
        // Keeping the current value also means the host hears nothing.
        EXPECT_EQ (notifications.count, 0);

        const auto saved = xmlOf (save (processor));

        // Every value in the next save must be a finite number, not only the ones the restore
        // touched.
        for (auto* child : saved->getChildIterator())
            EXPECT_TRUE (std::isfinite (child->getDoubleAttribute ("value")))
                << child->getStringAttribute ("id") << " saved as " << child->getStringAttribute ("value");
    }
}

TEST_F (SavedStateTest, NumbersOutsideTheRangeAreHeldInsideIt)
{
    const struct
    {
        const char* text;
        float proportion; // where in each range the value must land; below 0: the range's own 0
    } cases[] = { { "1e30", 1.0f }, { "1e300", 1.0f }, { "-1e30", 0.0f }, { "-1e300", 0.0f }, { "abc", -1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto xml = xmlOf (save (source));

        for (auto* child : xml->getChildIterator())
            child->setAttribute ("value", c.text);

        restore (target, binaryOf (*xml));

        for (auto* each : target.getParameters())
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
            const auto& range = parameter->getNormalisableRange();
            // For "abc" the expected value is 0 held inside the range. A range of 20 to 20000
            // gives 20, and one of -24 to 12 gives 0.
            const float expected = c.proportion < 0.0f ? juce::jlimit (range.start, range.end, 0.0f)
                                                       : range.start + c.proportion * (range.end - range.start);
            // The tolerance scales with the range width, so wide and narrow ranges are judged
            // alike.
            EXPECT_NEAR (rawValue (target, parameter->paramID), expected, 1.0e-5f * (range.end - range.start))
                << parameter->paramID;
        }
    }
}

// A cut-off multi-byte character at the very end of a block would make the decoder read
// past the block.
TEST_F (SavedStateTest, TextEndingInsideACharacterIsIgnored)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMS><PARAM id=\"dlyDiv\" value=\"";

    for (const std::string tail : { "\xf1", "\xc3", "\xe2\x82", "\xf0\x9f\x94" })
    {
        SCOPED_TRACE (juce::String::toHexString (tail.data(), static_cast<int> (tail.size())));
        const auto text = head + tail;

        juce::MemoryBlock block;
        {
            // Two ints of header, the second the exact text length, and no trailing zero, so the
            // cut character is the block's very last byte.
            juce::MemoryOutputStream out (block, false);
            out.writeInt (0x21324356);
            out.writeInt (static_cast<int> (text.size()));
            out.write (text.data(), text.size());
        }

        expectIgnored (block);
    }
}

// Hosts keep projects saved by the first version: every ID in that state must still name a
// parameter and restore its value.
TEST (SavedStateFixture, FirstVersionStateStillRestores)
{
    juce::MemoryBlock block;
    // BRASTONIX_SOURCE_DIR is a string literal joined to the relative path at compile time.
    ASSERT_TRUE (juce::File (BRASTONIX_SOURCE_DIR "/tests/fixtures/state-v1.bin").loadFileAsData (block));

    BrastonixProcessor processor;
    restore (processor, block);

    const auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    // 42 children, the same count the FreshSave test requires.
    EXPECT_EQ (xml->getNumChildElements(), 42);

    for (auto* child : xml->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        // rawValue throws for an id no parameter has, so a renamed parameter fails here.
        EXPECT_NEAR (rawValue (processor, id), child->getDoubleAttribute ("value"), 1.0e-4) << id;
    }

    // A few values pinned to what the fixture holds. The loop above would also pass for a fixture
    // of defaults that no restore had touched.
    const std::pair<const char*, float> changed[] = {
        { ParameterIDs::wave, 1.0f },      { ParameterIDs::pitch, -7.0f }, { ParameterIDs::sub2On, 1.0f },
        { ParameterIDs::fltCut, 1200.0f }, { ParameterIDs::dlyDiv, 7.0f }, { ParameterIDs::rvbOn, 1.0f },
        { ParameterIDs::outGain, -6.0f }
    };

    for (const auto& [id, value] : changed)
        EXPECT_NEAR (rawValue (processor, id), value, 1.0e-3f) << id;
}
