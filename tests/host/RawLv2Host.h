/*
 * A minimal LV2 host that opens the bundle's shared library directly and instantiates descriptor 0
 * at 48 kHz. It provides URID mapping, bounded block length and a maxBlockLength option of 512,
 * and wires member buffers to ports 0 to 8. run() builds an input atom sequence, optionally
 * carrying a patch:Get, and collects the float patch:Set values the plug-in writes back. save()
 * and restore() drive the state extension through a single string key. The ports, options and map
 * handle all point into this object, so it must not be copied or moved after construction.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace sorvane::test
{
/**
    The least an LV2 host does, written out so a test sees exactly what the
    plug-in's wrapper sends and receives: URID mapping, the options and
    bounded-block features, the audio and atom ports, run, and the state
    interface. Ardour talks to the plug-in this way.
*/
class RawLv2Host
{
public:
    // Length of each audio port buffer and the maxBlockLength told to the plug-in, so run's
    // numSamples must not exceed it.
    static constexpr int maxBlock = 512;

    explicit RawLv2Host (const juce::File& bundle)
    {
        // RTLD_NOW resolves every symbol at load time, so a missing one fails here; RTLD_LOCAL
        // keeps the plug-in's symbols out of the global namespace.
        library = dlopen (bundle.getChildFile ("libSorvane.so").getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;

        const auto getDescriptor = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
        // Only the first descriptor is used; a missing entry point or null descriptor leaves
        // handle null, which isOpen reports.
        descriptor = getDescriptor != nullptr ? getDescriptor (0) : nullptr;
        if (descriptor == nullptr)
            return;

        // The plug-in calls back into map() through this handle, so the host and the plug-in share
        // one URID table.
        mapFeatureData = { this, [] (LV2_URID_Map_Handle h, const char* uri)
                           { return static_cast<RawLv2Host*> (h)->map (uri); } };
        blockLengthValue = maxBlock;
        // The option's value points at the member blockLengthValue, so it stays valid for the
        // instance's life; the all-zero entry ends the list.
        options = { { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), map (LV2_ATOM__Int), &blockLengthValue },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        featureList = { LV2_Feature { LV2_URID__map, &mapFeatureData },
                        LV2_Feature { LV2_BUF_SIZE__boundedBlockLength, nullptr },
                        LV2_Feature { LV2_OPTIONS__options, options.data() } };
        // LV2 requires the feature array to be null-terminated.
        features = { &featureList[0], &featureList[1], &featureList[2], nullptr };

        // LV2 bundle paths end with a directory separator.
        const auto bundlePath = bundle.getFullPathName() + "/";
        handle = descriptor->instantiate (descriptor, 48000.0, bundlePath.toRawUTF8(), features.data());
        if (handle == nullptr)
            return;

        // Ports 0 to 3 get the four audio buffers, 4 and 5 the atom input and output, and 6 to 8
        // the latency, free-wheeling and enabled values.
        for (uint32_t port = 0; port < 4; ++port)
            descriptor->connect_port (handle, port, audio[port].data());
        descriptor->connect_port (handle, 4, input.data());
        descriptor->connect_port (handle, 5, output.data());
        descriptor->connect_port (handle, 6, &latency);
        descriptor->connect_port (handle, 7, &freeWheeling);
        descriptor->connect_port (handle, 8, &enabled);
        descriptor->activate (handle);
    }

    ~RawLv2Host()
    {
        if (handle != nullptr)
        {
            // Deactivate comes before cleanup, pairing with the activate in the constructor.
            descriptor->deactivate (handle);
            descriptor->cleanup (handle);
        }
        // The library stays loaded: JUCE's hosting classes may hold it too.
    }

    bool isOpen() const noexcept { return handle != nullptr; }

    // URIDs are handed out in first-seen order starting at 1, since 0 is not a valid URID;
    // repeated URIs get the same id.
    LV2_URID map (const char* uri)
    {
        const auto found = uris.find (uri);
        if (found != uris.end())
            return found->second;
        const auto urid = (LV2_URID) uris.size() + 1;
        uris.emplace (uri, urid);
        return urid;
    }

    /** Runs one block of silence; returns the values the plug-in sent (patch:Set),
        by property URI. With askForValues the block carries a patch:Get. */
    std::map<std::string, float> run (bool askForValues = false, uint32_t numSamples = 64)
    {
        // An empty sequence: the atom size covers only the body, whose unit and pad are both zero.
        auto* in = reinterpret_cast<LV2_Atom_Sequence*> (input.data());
        in->atom.type = map (LV2_ATOM__Sequence);
        in->atom.size = sizeof (LV2_Atom_Sequence_Body);
        in->body = { 0, 0 };

        if (askForValues)
        {
            // The event sits right after the sequence header; its object body has no properties,
            // which makes it a bare patch:Get.
            auto* event = reinterpret_cast<LV2_Atom_Event*> (in + 1);
            event->time.frames = 0;
            event->body.type = map (LV2_ATOM__Object);
            event->body.size = sizeof (LV2_Atom_Object_Body);
            auto* object = reinterpret_cast<LV2_Atom_Object_Body*> (event + 1);
            object->id = 0;
            object->otype = map (LV2_PATCH__Get);
            // The event is 16 + 8 = 24 bytes, already a multiple of 8, so padding leaves it at 24.
            in->atom.size += (uint32_t) lv2_atom_pad_size (sizeof (LV2_Atom_Event) + sizeof (LV2_Atom_Object_Body));
        }

        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (output.data());
        out->atom.type = map (LV2_ATOM__Chunk);
        // The output atom's size tells the plug-in how much room it has: 8192 * 8 = 65536 bytes
        // minus the 8-byte atom header.
        out->atom.size = (uint32_t) (output.size() * sizeof (output[0]) - sizeof (LV2_Atom));

        descriptor->run (handle, numSamples);

        std::map<std::string, float> sent;
        const auto setType = map (LV2_PATCH__Set);
        LV2_ATOM_SEQUENCE_FOREACH (out, event)
        {
            // Accepts both object atom types, since either can carry a patch message.
            if (event->body.type != map (LV2_ATOM__Object) && event->body.type != map (LV2_ATOM__Blank))
                continue;

            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (object->body.otype != setType)
                continue;

            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            // Either pointer stays null when the object lacks that key; the check below handles
            // that case.
            lv2_atom_object_get (object, map (LV2_PATCH__property), &property, map (LV2_PATCH__value), &value, 0);

            // Records only URID properties with float values; a later Set for the same property
            // overwrites an earlier one.
            if (property != nullptr && value != nullptr && property->type == map (LV2_ATOM__URID) && value->type == map (LV2_ATOM__Float))
                sent[unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body)] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        }
        return sent;
    }

    /** What the plug-in stores as its state: the text under its state key. */
    std::string save()
    {
        struct Sink
        {
            RawLv2Host& host;
            std::string text;
        } sink { *this, {} };

        // The stored value includes a terminating null, so size - 1 drops it, and a size of zero
        // gives empty text; each store call replaces the previous text.
        const auto store = [] (LV2_State_Handle h, uint32_t, const void* value, size_t size, uint32_t, uint32_t) -> LV2_State_Status
        {
            static_cast<Sink*> (h)->text.assign (static_cast<const char*> (value), size > 0 ? size - 1 : 0);
            return LV2_STATE_SUCCESS;
        };

        if (auto* state = stateInterface())
            state->save (handle, store, &sink, LV2_STATE_IS_POD, nullptr);
        return sink.text;
    }

    /** Hands the plug-in a state whose text is text, as a host restoring a session does. */
    LV2_State_Status restore (const std::string& text)
    {
        struct Source
        {
            RawLv2Host& host;
            const std::string& text;
        } source { *this, text };

        // Answers only the plug-in's StateString key and returns null for any other key. The size
        // includes the null that save drops, and the pointer stays valid because Source refers to
        // the caller's string.
        const auto retrieve = [] (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
        {
            auto& s = *static_cast<Source*> (h);
            if (key != s.host.map ("https://ardenvolt.example/plugins/sorvane:StateString"))
                return nullptr;
            *size = s.text.size() + 1;
            *type = s.host.map (LV2_ATOM__String);
            *flags = LV2_STATE_IS_POD;
            return s.text.c_str();
        };

        auto* state = stateInterface();
        // Reports LV2_STATE_ERR_UNKNOWN when the plug-in offers no state extension.
        return state != nullptr ? state->restore (handle, retrieve, &source, 0, nullptr) : LV2_STATE_ERR_UNKNOWN;
    }

private:
    const LV2_State_Interface* stateInterface() const
    {
        return static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
    }

    // Reverse lookup by linear search over the table; an unknown id gives an empty string.
    std::string unmap (LV2_URID urid) const
    {
        for (const auto& [uri, id] : uris)
            if (id == urid)
                return uri;
        return {};
    }

    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;

    std::map<std::string, LV2_URID> uris;
    LV2_URID_Map mapFeatureData {};
    int32_t blockLengthValue = 0;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureList;
    std::vector<const LV2_Feature*> features;

    std::array<std::array<float, maxBlock>, 4> audio {};
    // uint64_t elements give the 8-byte alignment that atom sequences need; input is 8 KiB, output
    // 64 KiB.
    std::vector<uint64_t> input = std::vector<uint64_t> (1024);
    std::vector<uint64_t> output = std::vector<uint64_t> (8192);
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
};
} // namespace sorvane::test
