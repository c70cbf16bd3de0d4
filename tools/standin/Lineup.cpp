/*
 * Builds an invented TV line-up once, in the constructor, and writes it with its programme guide
 * as JSON. Channels sit in one flat vector whose order carries the id arithmetic FindById relies
 * on; groups refer to them by index. Programmes are not stored: Guide makes them again on each
 * call from the seed, the channel id and the start time, so payloads built with the same start
 * agree. The two large payloads are appended to the caller's string in steps: Begin, the pieces in
 * ascending order, then End.
 */
#include "standin/Lineup.h"

#include <algorithm>
#include <random>

#include "standin/Json.h"

namespace quib_standin {

namespace {

// Channel number k takes entry k - 1, and the table wraps after its 42 names, so number 43 becomes
// "Quib One 43". Inserting a name in the middle renames the channels after it.
const char* const kChannelNames[] = {
    "Quib One",
    "Alpine News 24",
    "Lakeside TV",
    "Télé Genève Été",
    "Sport Arena",
    "Cinema Plus",
    "Quib Regional Television for the Greater Lake Geneva Area and the Surrounding Valleys HD",
    "Kids Planet",
    "Music Box",
    "Docu World",
    "Nature Channel",
    "Ελληνική Τηλεόραση",
    "Retro Hits",
    "Comedy Central Station",
    "History Now",
    "Travel & Taste",
    "Science Lab",
    "Auto Motor",
    "Fashion One",
    "Business Daily",
    "Weather Live",
    "Cooking Club",
    "Arte Lumière",
    "Euro Sport 2",
    "Football Extra",
    "Tennis TV",
    "Golf & Sail",
    "Series Max",
    "Drama House",
    "Action Zone",
    "Jazz Lounge",
    "Classic Opera",
    "Fun Kids Junior",
    "Animal Life",
    "Space Explorer",
    "Home & Garden",
    "Shopping 24",
    "Parliament TV",
    "Local Lausanne",
    "Zürich Stadt",
    "Ticino Uno",
    "Radio Vision",
};

// Chosen by group id, wrapping after 16: id 17 is "General 17". Ids skipped by the constructor
// skip their name too, so "Entertainment 44" is followed by "Travel 46".
const char* const kGroupNames[] = {
    "General",  "News",          "Sport",     "Movies",        "Series",  "Kids",   "Music",   "Documentary",
    "Regional", "International", "Lifestyle", "Entertainment", "Science", "Travel", "Culture", "Business",
};

// Picked by a random number modulo the table size, so adding or removing an entry changes titles
// throughout the Plain guide. The entry with quotes, & and <Tags> brings in characters that JSON,
// HTML or XML output has to escape.
const char* const kTitles[] = {
    "Morning News",
    "Weather",
    "The Big Match",
    "Evening Journal",
    "Cooking with Anna",
    "Nature Up Close",
    "Late Night Talk",
    "Cartoon Time",
    "The Detective",
    "Top 40",
    "World Report",
    "Market Watch",
    "Mountain Rescue",
    "City Lights",
    "Science Today",
    "Auto Magazine",
    "Documentary: Deep Sea",
    "Film: The Long Road Home",
    "Film: Summer in Provence",
    "Quiz Night",
    "Garden Hour",
    "Les Nouvelles du Soir",
    "Tagesschau kompakt",
    "Il Telegiornale",
    "Football: Highlights",
    "Tennis: Final",
    "Jazz Sessions",
    "Opera Gala",
    "Travel Diaries",
    "History Files",
    "\"Quotes\" & <Tags> Special",
    "Émission spéciale: Fête des Vignerons",
};

// The empty entry yields programmes without a description; Guide then adds no text from kDetails
// or kMore either.
const char* const kDescriptions[] = {
    "Live coverage with reports from our correspondents in Geneva, Zurich, Lugano and Brussels, followed by the "
    "weather.",
    "The latest headlines, sport and weather, with a look at what the papers will say tomorrow morning.",
    "A family drama in six parts: after twenty years abroad, Lena comes back to the farm her brother wants to sell.",
    "Experts answer the questions of the viewers on health, money and the law, live in the studio and on the phone.",
    "Highlights, interviews and analysis of the weekend's matches, with the goals, the saves and the controversies.",
    "Un documentaire sur la vie dans les Alpes, des bergers aux guides de montagne, au fil des quatre saisons.",
    "",
    "Repeat of Tuesday's episode.",
};

// Texts here and in kMore begin with a space because Guide appends them directly to a finished
// sentence.
const char* const kDetails[] = {
    " With subtitles for the hard of hearing.",
    " Presented by Anna Meier and Marc Dubois.",
    " From the archive, first shown in 1998, restored in high definition.",
    " In stereo and in high definition.",
    "",
    " Recommended for viewers aged 12 and over.",
};

const char* const kMore[] = {
    " Afterwards: the regional news, the weather for the coming days and the results of the national lottery.",
    " Part of our winter season, with a new episode every week and all earlier episodes on demand for thirty days.",
    " A co-production with public broadcasters from five countries, filmed on location over two years.",
    " Viewers can vote and send their questions during the programme through the website and the mobile app.",
};

const char* const kLongDescription =
    "An extended description to test wrapping and truncation in the guide and the programme info: "
    "the story follows three generations of a family of watchmakers in the Jura, from the first small "
    "workshop above the bakery to the factory by the lake, through two wars, one flood and countless "
    "quarrels about the right way to build a movement that keeps time for a hundred years. Along the way "
    "we meet apprentices, rivals, bankers and dreamers, and learn why precision is as much about patience "
    "as about skill. With original footage, interviews with historians and never-before-seen documents "
    "from the family archive. Episode 1 of 4. Subtitles available. Ünïcödé àccents and ελληνικά too.";

// Minutes. Repeats act as weights: 30 fills 3 of the 17 slots. Every value is a multiple of 5, so
// a last programme cut off at the end of the guide still lasts at least 5 minutes.
const int kDurations[] = {5, 10, 15, 15, 20, 25, 30, 30, 30, 45, 45, 50, 60, 60, 75, 90, 120};

// Turns the line-up seed and a channel id into a generator seed. The two occupy separate halves of
// a 64-bit value before the scrambling, so neighbouring ids start very different sequences. With a
// generator per channel, a guide does not depend on which channels were generated before it.
uint32_t Mix(uint32_t a, uint32_t b) {
    uint64_t x = (static_cast<uint64_t>(a) << 32) ^ b ^ 0x9E3779B97F4A7C15ull;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return static_cast<uint32_t>(x);
}

// The fields a group carries in both line-up payloads.
void AppendGroupHead(std::string& out, const LineupGroup& g) {
    // The object is left open so that the caller can add its own channel list, and the caller must
    // close it.
    out += "{\"id\":";
    AppendInt(out, g.id);
    out += ",\"position\":";
    AppendInt(out, g.position);
    out += ",\"name\":";
    AppendJsonString(out, g.name);
    out += ",\"logo\":";
    AppendJsonString(out, g.logo);
}

// The fields a channel entry carries in both line-up payloads.
void AppendChannelHead(std::string& out, const LineupChannel& c) {
    // Left open like the group head; callers continue with a member that starts with a comma.
    out += "{\"id\":";
    AppendInt(out, c.id);
    out += ",\"channel_id\":";
    AppendInt(out, c.channelId);
    out += ",\"position\":";
    AppendInt(out, c.position);
    out += ",\"name\":";
    AppendJsonString(out, c.name);
    out += ",\"logo\":";
    AppendJsonString(out, c.logo);
}

// Writes a complete programme object for EpgAllPiece and EpgPayload. The extra text is pasted in
// unescaped just before the closing brace, so it must be valid JSON members with a leading comma.
void AppendProgramme(std::string& out, const Programme& p) {
    // Realistic programmes carry extra fields and escape every non-ASCII letter.
    const bool ascii = !p.extra.empty();
    out += "{\"title\":";
    ascii ? AppendJsonStringAscii(out, p.title) : AppendJsonString(out, p.title);
    out += ",\"description\":";
    ascii ? AppendJsonStringAscii(out, p.description) : AppendJsonString(out, p.description);
    out += ",\"begin\":";
    AppendInt(out, p.begin);
    out += ",\"end\":";
    AppendInt(out, p.end);
    out += ",\"duration\":";
    AppendInt(out, p.duration);
    out += p.extra;
    out += '}';
}

// ---- The realistic guide's texts ----

const char* const kRealTitles[] = {
    "Télé-Matin",
    "Le Journal de 20 h",
    "Tagesschau – Spätausgabe",
    "Über den Dächern von Köln",
    "Fußball: Höhepunkte der Woche",
    "España directo",
    "Noticias de la mañana",
    "Ειδήσεις στις οκτώ",
    "Le Débat du jeudi",
    "Zürich-Krimi: Tödliche Schönheit",
    "Ça commence aujourd'hui",
    "Mörder auf Zeit",
    "Les Reines du shopping – spéciale fêtes",
    "Quattro ristoranti: Città di Napoli",
    "Città segrete",
    "La Vie à la campagne",
    "Météo régionale",
    "Länderspiegel",
    "Des chiffres et des lettres",
    "Question pour un champion – Édition été",
    "Polizeiruf 110: Größenwahn",
    "Ørnen – en krimi-odyssé",
    "Sjöwall & Wahlöö: Brandbilen",
    "Česká televize uvádí: Pohádka",
    "Życie na wsi",
    "Gdańsk nocą",
    "Documentaire : Les Îles Éoliennes",
    "Pékin Express – Étape 4",
    "Forsthaus Falkenau – Späte Rückkehr",
    "O Último Passageiro",
    "Sessão da tarde: Coração de Pedra",
    "Évasion – Découverte du Jura",
    "Nachtcafé: Glück gehabt?",
    "Une saison au zoo",
    "Grand Prix de Monaco — Qualifications",
    "Cuisine des terroirs : La Bretagne",
    "Das Erste Mittagsmagazin",
    "Morning Briefing",
    "Market Watch",
    "The Late Show",
};

const char* const kWords[] = {
    "le",       "la",        "une",      "avec",      "été",       "hiver",    "région",    "histoire", "famille",
    "départ",   "retour",    "château",  "forêt",     "rivière",   "village",  "enquête",   "mystère",  "équipe",
    "die",      "der",       "und",      "über",      "Größe",     "Müller",   "Straße",    "schön",    "Brücke",
    "zurück",   "Mädchen",   "Geschäft", "el",        "niño",      "mañana",   "corazón",   "canción",  "pequeño",
    "città",    "perché",    "già",      "così",      "più",       "però",     "São",       "coração",  "ação",
    "the",      "a",         "of",       "in",        "their",     "journey",  "mountain",  "harbour",  "secret",
    "Kraków",   "Łódź",      "jeżeli",   "Ελλάδα",    "θάλασσα",   "ταξίδι",   "Søren",     "Ærø",      "å",
    "première", "dernière",  "déjà",     "cœur",      "frère",     "sœur",     "naïve",     "Noël",     "où",
    "Besuch",   "Abenteuer", "Künstler", "Prüfung",   "Schlüssel", "Öffnung",  "Ärger",     "fröhlich", "Jäger",
    "viaje",    "señal",     "año",      "compañero", "decisión",  "montaña",  "lección",   "razón",    "también",
    "nuit",     "matin",     "soirée",   "année",     "témoin",    "sécurité", "scénario",  "réalité",  "fête",
    "Zeit",     "Stadt",     "Land",     "Leben",     "Wasser",    "Freund",   "Nachricht", "Heimat",   "Wahrheit",
};

const char* const kCategories[] = {"news", "sport", "film",    "series",   "documentary",
                                   "kids", "music", "culture", "magazine", "entertainment"};
const char* const kGenres[] = {"Drame", "Komödie",   "Krimi",     "Thriller", "Aventure", "Histoire",
                               "Natur", "Reportage", "Actualité", "Talk",     "Musique",  "Cuisine"};
const char* const kRatings[] = {"0", "6", "12", "16", "18"};
const char* const kLanguages[] = {"fr", "de", "it", "es", "en", "pt", "el", "pl"};

}  // namespace

// Divides each day separately, so a programme never crosses a day boundary: the last one ends
// exactly where the next day's first begins. The order of the rng() calls is part of the result;
// one more call inside the loop changes everything that follows for the channel.
std::vector<Programme> Lineup::RealisticGuide(const LineupChannel& channel, int64_t start) const {
    std::vector<Programme> out;
    // The XOR gives this style another sequence than Plain has for the same channel. Values are
    // reduced with % rather than a standard distribution: the C++ standard fixes the output of
    // mt19937 but not that of the distributions.
    std::mt19937 rng(Mix(_seed ^ 0x5eed, static_cast<uint32_t>(channel.channelId)));
    out.reserve(static_cast<size_t>(_days) * 60);
    const size_t titles = std::size(kRealTitles);
    const size_t words = std::size(kWords);
    std::vector<int> cuts;
    // Programme ids need 64 bits: channel id 5003 starts at 5003000001. The ranges of two channels
    // lie at least a million apart, against at most 60 programmes a day.
    int64_t serial = int64_t(channel.channelId) * 1000000;
    for (int day = 0; day < _days; ++day) {
        // 30-60 programmes: distinct cut points on the day's 5-minute grid.
        const int count = 30 + static_cast<int>(rng() % 31);
        cuts.assign(1, 0);
        std::vector<int> grid(287);
        for (int k = 0; k < 287; ++k) grid[static_cast<size_t>(k)] = k + 1;
        // A partial Fisher-Yates shuffle: slots before k hold the values already taken and the
        // pick comes from the rest, so no cut repeats and no programme has zero length. For a
        // count of 30 it takes 29 values, which with 0 and 288 make 31 cuts and thus 30
        // programmes.
        for (int k = 0; k < count - 1; ++k) {
            const size_t pick = static_cast<size_t>(k) + rng() % (grid.size() - static_cast<size_t>(k));
            std::swap(grid[static_cast<size_t>(k)], grid[pick]);
            cuts.push_back(grid[static_cast<size_t>(k)]);
        }
        // The picks arrive in random order, and unsorted cuts would give programmes that end
        // before they begin. 288 steps of 300 seconds are the full day and exceed any pick, so
        // that cut can be added after sorting.
        std::sort(cuts.begin(), cuts.end());
        cuts.push_back(288);
        const int64_t dayStart = start + int64_t(day) * 86400;
        // Neighbouring cuts are begin and end: cuts 0 and 7 give seconds 0 to 2100 of the day, a
        // duration of 35 minutes.
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            Programme p;
            p.begin = dayStart + int64_t(cuts[k]) * 300;
            p.end = dayStart + int64_t(cuts[k + 1]) * 300;
            p.duration = static_cast<int>((p.end - p.begin) / 60);
            // One draw supplies several choices from different bit positions. Season (1 to 9) and
            // episode (1 to 40) are computed even if the title does not show them, because the
            // extra fields carry them for every programme, and the two places must agree.
            const uint32_t r = rng();
            p.title = kRealTitles[r % titles];
            const int season = 1 + static_cast<int>((r >> 8) % 9);
            const int episode = 1 + static_cast<int>((r >> 12) % 40);
            if ((r >> 20) % 3 == 0) p.title += " (S" + std::to_string(season) + ", É" + std::to_string(episode) + ")";
            // A distinct description of 100-600 bytes.
            // (cut back to whole characters below: at most 3 bytes less)
            const size_t length = 103 + rng() % 498;
            // Whole words are added until the target is reached, so the text usually overshoots it
            // and is trimmed afterwards.
            while (p.description.size() < length) {
                if (!p.description.empty()) p.description += ' ';
                p.description += kWords[rng() % words];
                if (rng() % 9 == 0) p.description += rng() % 2 ? "," : ".";
            }
            // Dropping a single byte could leave half a character and make the text invalid UTF-8.
            // If an "é" ends one byte over the limit, its second byte is popped first, then its
            // lead byte, which the last test recognises by a value of 0xC0 or more.
            while (p.description.size() > length) {
                // Cut back to a whole UTF-8 character.
                p.description.pop_back();
                while (!p.description.empty() && (static_cast<unsigned char>(p.description.back()) & 0xC0) == 0x80)
                    p.description.pop_back();
                if (!p.description.empty() && static_cast<unsigned char>(p.description.back()) >= 0xC0)
                    p.description.pop_back();
            }
            const uint32_t f = rng();
            std::string& x = p.extra;
            x += ",\"id\":";
            // Raised before use, so the first id ends in 1; the image path below reuses the same
            // value and must therefore stay after this line.
            AppendInt(x, ++serial);
            x += ",\"category\":";
            AppendJsonStringAscii(x, kCategories[f % std::size(kCategories)]);
            x += ",\"genres\":[";
            AppendJsonStringAscii(x, kGenres[(f >> 4) % std::size(kGenres)]);
            x += ',';
            // Drawn independently of the first genre, so both can be the same.
            AppendJsonStringAscii(x, kGenres[(f >> 8) % std::size(kGenres)]);
            x += "],\"rating\":";
            AppendJsonStringAscii(x, kRatings[(f >> 12) % std::size(kRatings)]);
            x += ",\"image\":\"/media/epg/";
            AppendInt(x, serial);
            x += ".jpg\",\"season\":";
            AppendInt(x, season);
            x += ",\"episode\":";
            AppendInt(x, episode);
            x += ",\"lang\":\"";
            // Added without escaping since the codes are plain ASCII letters. The closing quote
            // comes from the start of either string on the next line.
            x += kLanguages[(f >> 16) % std::size(kLanguages)];
            x += (f >> 20) % 5 == 0 ? "\",\"live\":true" : "\",\"live\":false";
            x += (f >> 24) % 2 ? ",\"subtitles\":true" : ",\"subtitles\":false";
            out.push_back(std::move(p));
        }
    }
    return out;
}

// Works in a fixed order: ordinary channels, the groups that slice them up, the empty and special
// groups, then the final positions. Channel or day counts below 1 are raised to 1, so there is at
// least one ordinary channel. The seed affects nothing here but the group sizes; it is kept for
// the guides.
Lineup::Lineup(int channels, int days, uint32_t seed, GuideStyle style)
    : _days(std::max(1, days)), _seed(seed), _style(style) {
    const int n = std::max(1, channels);
    std::mt19937 rng(seed);
    const int namesCount = static_cast<int>(std::size(kChannelNames));
    // Derives a channel from its number alone. The groupId stays 0 until the channel is put into a
    // group.
    auto makeChannel = [&](int number) {
        LineupChannel c;
        c.position = number;
        c.id = 1000 + number;
        c.channelId = 5000 + 3 * number;
        std::string name = kChannelNames[(number - 1) % namesCount];
        if (number > namesCount) name += " " + std::to_string(number);
        c.name = name;
        c.logo = "/logos/ch" + std::to_string(c.id) + ".png";
        if (number % 2 == 0) c.logo2 = "/logos/ch" + std::to_string(c.id) + "_dark.png";
        // These overrides must follow the general logo lines: number 6 is even, so it already has
        // a "_dark.png" logo that is replaced here.
        if (number == 5) c.logo = "/logos/broken.png";
        if (number == 6) c.logo2 = "/logos/huge.png";
        c.isProtected = number == 11;
        // Number 7 has to be tested before the divisibility by 7, which it would also meet. So 7
        // gets the empty array, 10 the missing key, and 14, 21 and so on no guide.
        if (number == 7)
            c.guide = LineupChannel::Guide::EmptyArray;
        else if (number == 10)
            c.guide = LineupChannel::Guide::NoKey;
        else if (number % 7 == 0)
            c.guide = LineupChannel::Guide::Absent;
        // Cycles through 0 to 5, so numbers 1 and 7 share variant 0.
        c.variant = (number - 1) % kVariants;
        c.tsStream = number % 10 == 3;
        return c;
    };
    for (int number = 1; number <= n; ++number) _channels.push_back(makeChannel(number));

    // Ordinary groups of about eight channels, the sizes varied by the seed.
    int groupId = 1, position = 1;
    size_t next = 0;
    const int groupNamesCount = static_cast<int>(std::size(kGroupNames));
    while (next < _channels.size()) {
        // Keeps both ids free for the special groups below. A single step is enough because 45 and
        // 58 are not neighbours.
        if (groupId == 45 || groupId == 58) ++groupId;
        LineupGroup g;
        g.id = groupId;
        g.position = position++;
        g.name = kGroupNames[(groupId - 1) % groupNamesCount];
        if (groupId > groupNamesCount) g.name += " " + std::to_string(groupId);
        g.logo = "/logos/group" + std::to_string(groupId) + ".png";
        // Gives 6 to 10 channels; the last group takes what is left and may be smaller. As next
        // runs on from group to group, every ordinary channel lands in exactly one.
        const size_t size = 6 + rng() % 5;
        for (size_t k = 0; k < size && next < _channels.size(); ++k, ++next) {
            _channels[next].groupId = g.id;
            g.channels.push_back(static_cast<int>(next));
        }
        _groups.push_back(std::move(g));
        ++groupId;
    }
    // Two empty groups: one in the middle, one at the end.
    LineupGroup archive{71, 0, "Archive", "/logos/group71.png", {}};
    LineupGroup soon{70, 0, "Coming soon", "/logos/group70.png", {}};
    // Inserted before "Coming soon" is added, so the middle is that of the ordinary groups: with
    // three of them, "Archive" goes to index 1.
    _groups.insert(_groups.begin() + static_cast<long>(_groups.size() / 2), archive);
    _groups.push_back(soon);
    // The two groups the client never stores.
    for (int special : {45, 58}) {
        LineupGroup g;
        g.id = special;
        g.name = special == 45 ? "Adult" : "Partner";
        g.logo = "/logos/group" + std::to_string(special) + ".png";
        for (int k = 0; k < 2; ++k) {
            // Numbering continues after the existing channels. With 20 ordinary ones, these four
            // become 21 to 24 with ids 1021 to 1024, which keeps the link between id and index
            // intact.
            LineupChannel c = makeChannel(static_cast<int>(_channels.size()) + 1);
            c.groupId = special;
            c.isProtected = special == 45;
            c.name = (special == 45 ? "Night Club " : "Partner Channel ") + std::to_string(k + 1);
            // In a small line-up these numbers can be 7 or 10: with 5 ordinary channels they are 6
            // to 9, and 7 would bring its empty array along. An Absent guide is kept.
            if (c.guide == LineupChannel::Guide::NoKey || c.guide == LineupChannel::Guide::EmptyArray)
                c.guide = LineupChannel::Guide::Normal;
            // Taken before the push_back, the size is the index the channel is about to get.
            g.channels.push_back(static_cast<int>(_channels.size()));
            _channels.push_back(c);
        }
        // "Adult" becomes the second group and "Partner" the last but one. With a single ordinary
        // group the order ends up as Archive, Adult, General, Partner, Coming soon.
        _groups.insert(_groups.begin() + (special == 45 ? 1 : static_cast<long>(_groups.size()) - 1), g);
    }
    // Needed after the insertions, which shifted the groups: the positions given earlier,
    // including the zeros, are replaced by the final order.
    for (size_t i = 0; i < _groups.size(); ++i) _groups[i].position = static_cast<int>(i) + 1;
}

// Computes the index instead of searching: id 1003 is number 3, at index 2. This requires
// _channels to stay in number order without gaps. An unknown id gives nullptr; otherwise the
// pointer refers into this Lineup and must not outlive it.
const LineupChannel* Lineup::FindById(int id) const {
    const int number = id - 1000;
    if (number >= 1 && number <= static_cast<int>(_channels.size()) && _channels[number - 1].id == id)
        return &_channels[number - 1];
    return nullptr;
}

// The start time does not enter the seed: another start shifts the same programmes in time and
// leaves their titles and lengths as they were. A channel whose guide is not Normal gets an empty
// list, which the payload writers turn into an empty array.
std::vector<Programme> Lineup::Guide(const LineupChannel& channel, int64_t start) const {
    std::vector<Programme> out;
    if (channel.guide != LineupChannel::Guide::Normal) return out;
    if (_style == GuideStyle::Realistic) {
        out = RealisticGuide(channel, start);
        // Added after the generated days, so it is the last entry. Its extra text is not empty,
        // which makes AppendProgramme escape the accents here as well.
        if (channel.position == 2) {
            Programme far;
            far.title = "Concert du Nouvel An 2040";
            far.description = "Un programme très loin dans l'avenir.";
            far.begin = kFarFutureBegin;
            far.end = kFarFutureBegin + 7200;
            far.duration = 120;
            far.extra = ",\"id\":1,\"live\":false";
            out.push_back(std::move(far));
        }
        return out;
    }
    std::mt19937 rng(Mix(_seed, static_cast<uint32_t>(channel.channelId)));
    const int64_t end = start + static_cast<int64_t>(_days) * 86400;
    out.reserve(static_cast<size_t>(_days) * 32);
    int64_t t = start;
    int episode = 1 + static_cast<int>(rng() % 20);
    const int titles = static_cast<int>(std::size(kTitles));
    const int descriptions = static_cast<int>(std::size(kDescriptions));
    // Programmes follow each other without gaps or overlaps, since each begins where the previous
    // one ended.
    while (t < end) {
        Programme p;
        const uint32_t r = rng();
        const int minutes = kDurations[r % std::size(kDurations)];
        p.begin = t;
        // Cuts the last programme at the end of the guide. If 10 minutes remain and 90 are drawn,
        // it lasts 10, and the duration is computed from the cut times.
        p.end = std::min<int64_t>(t + minutes * 60, end);
        p.duration = static_cast<int>((p.end - p.begin) / 60);
        p.title = kTitles[(r >> 8) % titles];
        // The counter moves on only when it is shown, so the episode numbers in a channel's titles
        // are consecutive.
        if ((r >> 16) % 3 == 0) p.title += " (Ep. " + std::to_string(episode++) + ")";
        const uint32_t d = rng();
        if (d % 53 == 0) {
            p.title += ": The Extended Director's Cut With Commentary and Behind the Scenes Material";
        }
        if (d % 41 == 0) {
            p.description = kLongDescription;
        } else {
            p.description = kDescriptions[(d >> 8) % descriptions];
            if (!p.description.empty()) {
                p.description += kDetails[(d >> 16) % std::size(kDetails)];
                p.description += kMore[(d >> 24) % std::size(kMore)];
            }
        }
        t = p.end;
        out.push_back(std::move(p));
    }
    if (channel.position == 2) {
        Programme far;
        far.title = "New Year's Concert 2040";
        far.description = "A programme far in the future.";
        far.begin = kFarFutureBegin;
        far.end = kFarFutureBegin + 7200;
        far.duration = 120;
        out.push_back(std::move(far));
    }
    return out;
}

// Groups without channels are written too, with an empty "data" array. Non-ASCII names stay UTF-8
// in both guide styles, unlike in EpgAllPiece.
std::string Lineup::ChannelListPayload() const {
    std::string out = "{\"data\":[";
    bool firstGroup = true;
    for (const LineupGroup& g : _groups) {
        if (!firstGroup) out += ',';
        firstGroup = false;
        AppendGroupHead(out, g);
        out += ",\"channel\":{\"data\":[";
        bool first = true;
        for (int index : g.channels) {
            const LineupChannel& c = _channels[static_cast<size_t>(index)];
            if (!first) out += ',';
            first = false;
            AppendChannelHead(out, c);
            out += ",\"logo2\":";
            AppendJsonString(out, c.logo2);
            out += c.isProtected ? ",\"protected\":true" : ",\"protected\":false";
            // True just for Normal guides, so the empty-array and missing-key channels report
            // false as well. Both strings also close the channel object.
            out += c.HasEpg() ? ",\"has_epg\":true}" : ",\"has_epg\":false}";
        }
        out += "]}}";
    }
    out += "]}";
    return out;
}

void Lineup::EpgAllBegin(std::string& out) const { out += "{\"data\":["; }

// Writes the entry of channel i. The caller owns first, sets it to true before the first piece and
// passes the same variable to all later ones; a channel with an Absent guide writes nothing and
// leaves it unchanged.
void Lineup::EpgAllPiece(size_t i, int64_t start, bool& first, std::string& out) const {
    const LineupChannel& c = _channels[i];
    if (c.guide == LineupChannel::Guide::Absent) return;
    if (!first) out += ',';
    first = false;
    out += "{\"id\":";
    AppendInt(out, c.id);
    out += ",\"channel_id\":";
    AppendInt(out, c.channelId);
    out += ",\"name\":";
    _style == GuideStyle::Realistic ? AppendJsonStringAscii(out, c.name) : AppendJsonString(out, c.name);
    // Closes the entry after the name, so the "epg" key is missing altogether. An EmptyArray
    // channel goes on and gets "epg":[] because Guide returns nothing for it.
    if (c.guide == LineupChannel::Guide::NoKey) {
        out += '}';
        return;
    }
    out += ",\"epg\":[";
    bool firstProgramme = true;
    // The programmes exist only for the length of this loop, so a caller that sends piece by piece
    // holds one channel's guide at a time.
    for (const Programme& p : Guide(c, start)) {
        if (!firstProgramme) out += ',';
        firstProgramme = false;
        AppendProgramme(out, p);
    }
    out += "]}";
}

void Lineup::EpgAllEnd(std::string& out) const { out += "]}"; }

void Lineup::WithEpgBegin(std::string& out) const { out += "{\"tvgroups\":["; }

// Here i is a group, not a channel. Every group writes something, so the comma can follow from i
// alone, provided the pieces are requested from 0 upwards.
void Lineup::WithEpgPiece(size_t i, int64_t start, std::string& out) const {
    const LineupGroup& g = _groups[i];
    if (i > 0) out += ',';
    AppendGroupHead(out, g);
    out += ",\"channels\":[";
    bool first = true;
    for (int index : g.channels) {
        const LineupChannel& c = _channels[static_cast<size_t>(index)];
        if (!first) out += ',';
        first = false;
        AppendChannelHead(out, c);
        out += c.isProtected ? ",\"protected\":true" : ",\"protected\":false";
        out += c.HasEpg() ? ",\"epg\":true" : ",\"epg\":false";
        out += ",\"schedules\":[";
        bool firstProgramme = true;
        // Channels without a guide keep an empty "schedules" array. The extra fields of the
        // Realistic style are not written in this payload, and its texts stay UTF-8.
        for (const Programme& p : Guide(c, start)) {
            if (!firstProgramme) out += ',';
            firstProgramme = false;
            out += "{\"begin\":";
            // Times are JSON strings in this payload, whereas AppendProgramme writes them as
            // numbers; the duration is a number in both.
            AppendJsonString(out, std::to_string(p.begin));
            out += ",\"end\":";
            AppendJsonString(out, std::to_string(p.end));
            out += ",\"duration\":";
            AppendInt(out, p.duration);
            out += ",\"program\":{\"title\":";
            AppendJsonString(out, p.title);
            out += ",\"description\":";
            AppendJsonString(out, p.description);
            out += "}}";
        }
        out += "]}";
    }
    out += "]}";
}

void Lineup::WithEpgEnd(std::string& out) const { out += "]}"; }

// Generates the channel's whole guide and filters it, so start must be the value used for the full
// payloads, or the programmes will not match theirs.
std::string Lineup::EpgPayload(const LineupChannel& channel, int64_t from, int64_t to, int64_t start) const {
    std::string out = "{\"data\":[";
    bool first = true;
    for (const Programme& p : Guide(channel, start)) {
        // Keeps whatever overlaps the half-open range from..to, with its times unclipped. For 1000
        // to 2000, a programme from 900 to 1100 stays, while one ending at 1000 or beginning at
        // 2000 is left out.
        if (p.end <= from || p.begin >= to) continue;
        if (!first) out += ',';
        first = false;
        AppendProgramme(out, p);
    }
    out += "]}";
    return out;
}

}  // namespace quib_standin
