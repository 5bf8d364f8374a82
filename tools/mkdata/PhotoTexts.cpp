// Titles and descriptions of the weekly photographs, shown by the Image
// Description dialog. Plain ASCII, no '=' and no leading '[' so the About
// section reader of the same file never mistakes a description for a key.
#include "Photo.h"

namespace mk {
namespace {

// One row of the table, kept as an aggregate so that the brace lists below can fill it by
// position. Changing the order of the members means changing the rows as well. It holds only
// pointers to string literals, which live as long as the program, so nothing here is owned or
// freed.
struct Text {
    // Must not be null, because PhotoInfoOf assigns it to a std::string without a test, and that
    // assignment requires a valid C string.
    const char* Title;
    // Three slots is the upper limit for a description; a fourth string in a row does not compile.
    // A shorter description may leave slots empty or null, since PhotoInfoOf drops those while
    // copying.
    const char* Lines[3];
};

// Position alone ties a row to its week: index 0 is week 1 and index 52 is week 53. Inserting,
// removing or swapping rows therefore moves texts to other weeks, and they would no longer match
// the picture that RenderPhoto paints for the same number. The explicit size makes the compiler
// reject a 54th row, but it accepts too few; the rows left out would then be zero-filled at the
// end, with a null Title. Keep the number of rows equal to PhotoCount.
const Text Texts[PhotoCount] = {
    {"Peaks in January", {"The year opens on a clear, cold morning.", "Fresh snow lies on the pines and on every ridge,", "and the low sun throws long blue shadows."}},
    {"The Frozen Lake", {"At sunset the ice takes on the colours of the sky.", "The mountains glow one last time before the night.", ""}},
    {"Moonlight on the Snow", {"A full moon rises over the silent hills.", "On a night like this the snow is bright enough to walk by.", ""}},
    {"Winter Farmland", {"A soft grey sky over fields under snow.", "The bare trees mark the old hedgerows.", ""}},
    {"The Winter Coast", {"A pale sun over a cold sea.", "The cliffs wear a thin cover of frost.", ""}},
    {"Misty Pines at Dawn", {"Ridge after ridge of pine forest fades into the morning mist.", "The first light warms the sky behind the hills.", ""}},
    {"Blue Hour", {"The sun has gone, but the snowfields still hold its light.", "The lake is frozen hard and the air is still.", ""}},
    {"The Lone Tree", {"An old tree stands alone on a hill of snow.", "The evening sky burns behind its branches.", ""}},
    {"The Thaw", {"The snow is going from the fields.", "Mist hangs in the valley on a mild morning of early March.", ""}},
    {"March Storm", {"Wind drives the waves against the shore.", "Dark clouds race in from the sea.", ""}},
    {"First Green", {"The grass is greening, the buds are swelling.", "Spring is on its way across the fields.", ""}},
    {"Spring at the Mountain Lake", {"Snow still lies on the high peaks,", "but the lake is open and the woods are waking.", ""}},
    {"Crescent Moon", {"A young moon sets over the mountains.", "The stars are mirrored in the calm water.", ""}},
    {"The Orchard", {"The apple trees are in full white blossom.", "The meadow below is dotted with the first flowers.", ""}},
    {"Blossom by the Lake", {"Pink blossom frames the view across the water.", "The woods on the far shore turn a fresh green.", ""}},
    {"April Showers", {"Clouds pile up over the green hills.", "A cherry tree flowers on the slope.", ""}},
    {"Dandelion Meadow", {"At the edge of the forest the meadow turns yellow.", "Thousands of dandelions open in the noon sun.", ""}},
    {"Rapeseed in Flower", {"Rows of golden rapeseed run to the horizon.", "The scent of honey hangs over the fields.", ""}},
    {"Alpine Meadow", {"Flowers cover the high pastures in May.", "Above them the snowfields shine in the morning light.", ""}},
    {"Cliffs in May", {"A blue sea under a bright sky.", "Sea birds wheel over the grassy clifftops.", ""}},
    {"The Forest Lake", {"Dawn at a quiet lake deep in the woods.", "A veil of mist lies on the water.", ""}},
    {"Poppies", {"Red poppies and blue cornflowers light up the meadow.", "Summer is close.", ""}},
    {"Dunes and Sea", {"Grassy dunes run down to a long sandy beach.", "The tide is going out.", ""}},
    {"Midsummer Sunset", {"On the longest days the sun sets late over the sea.", "Its path of gold leads out to the horizon.", ""}},
    {"The Turquoise Lake", {"Glacier water gives the lake its colour.", "High summer in the mountains.", ""}},
    {"Lavender Rows", {"Lavender in full bloom in the evening light.", "The rows lead the eye to the hills beyond.", ""}},
    {"High Summer Beach", {"Warm sand, turquoise water and a cloudless sky.", "The best of July.", ""}},
    {"Golden Wheat", {"The wheat is ripe and waiting for the harvest.", "White clouds sail over the fields.", ""}},
    {"The Milky Way", {"On a clear summer night the Milky Way arches over the mountains.", "The lake mirrors the mountains under the stars.", ""}},
    {"The Summer Lake", {"Green woods all around a sunny lake.", "A light breeze ruffles the water.", ""}},
    {"Golden Hour on the Coast", {"Late sunlight on the cliffs.", "The sea shines as the day ends.", ""}},
    {"After the Harvest", {"Round straw bales lie on the stubble fields.", "The evening sun makes them glow.", ""}},
    {"Heather in Bloom", {"The moors turn purple in August.", "Morning mist fills the valleys between the hills.", ""}},
    {"Alpenglow", {"At sunset the peaks turn pink and gold.", "The lake lies in shadow below.", ""}},
    {"Late Summer Meadow", {"The grass is tall and the woods are dark green.", "Summer is at its height and slowly turning.", ""}},
    {"Mist on the Lake", {"A cool September dawn.", "Mist rises from the water as the sun comes up.", ""}},
    {"The Vineyard", {"Long rows of vines on a warm afternoon.", "The grapes are nearly ready.", ""}},
    {"A Calm Evening by the Sea", {"The wind has dropped and the sea is quiet.", "A golden light lies over the coast.", ""}},
    {"Woods Starting to Turn", {"The first yellow leaves show in the woods.", "Autumn is coming.", ""}},
    {"Autumn Reflections", {"The woods around the lake blaze red and gold.", "Every colour is doubled in the still water.", ""}},
    {"The Avenue", {"Golden light on the trees along the fields.", "October at its finest.", ""}},
    {"Larches and First Snow", {"Golden trees below, the first snow on the peaks above.", "Dark spruces stand among them, green all year.", ""}},
    {"Autumn Mist", {"Coloured hills rise out of the morning mist.", "One ridge after another fades into the distance.", ""}},
    {"Hunter's Moon", {"A full moon over the autumn hills.", "The bare branches stand black against the sky.", ""}},
    {"November Fog", {"Fog lies over the fields all day.", "The trees appear and vanish like ghosts.", ""}},
    {"November Storm", {"Grey waves break on the shore.", "The first winter storm comes in from the sea.", ""}},
    {"Grey Skies over the Lake", {"Late autumn: the leaves are falling and the sky is low.", "Snow has come to the mountain.", ""}},
    {"First Snow", {"The first snow of winter on the fields.", "The sun sets early now.", ""}},
    {"Deep in the Pine Forest", {"Deep snow among the pines.", "A bright, frosty December morning.", ""}},
    {"Winter Peaks at Dusk", {"The last light of a short December day on the mountains.", "Below them the lake has frozen over.", ""}},
    {"Starry Night", {"A clear, frosty night over the snowy pines.", "The Milky Way shines above the hills.", ""}},
    {"Snowfall", {"Snow falls softly among the firs.", "The woods are quiet on the shortest days of the year.", ""}},
    {"The Last Night of the Year", {"The moon over the frozen lake on New Year's Eve.", "A happy new year!", ""}},
};

} // namespace

// Looks up the row for a week and copies its texts into strings of the result, so the caller owns
// what it gets and may change it without touching the table. The function keeps no state, so weeks
// can be asked for in any order and more than once.
PhotoInfo PhotoInfoOf(int week) {
    // Starts with an empty title and no lines, which is also the answer for a week out of range.
    PhotoInfo info;
    // Has to come before the table access: week 0 would otherwise read index -1 and week 54 index
    // 53, both outside the array. There is no error signal, so a caller can recognise a bad week
    // only by the empty result.
    if (week < 1 || week > PhotoCount) return info;
    // Weeks count from 1 and the array from 0, so week 29 reads Texts[28], "The Milky Way". The
    // reference avoids copying the row.
    const Text& t = Texts[week - 1];
    info.Title = t.Title;
    // Goes through all three slots in order and keeps those with text. The null test must stand
    // first, because *l reads the first character, which is the terminator in an empty string.
    // Skipped slots leave no gap: if only the first and third held text, Lines would have two
    // entries, at 0 and 1. Week 1 fills every slot and yields three.
    for (const char* l : t.Lines)
        if (l && *l) info.Lines.push_back(l);
    // Lines holds between zero and three entries here, so callers should go by its size and not
    // expect a fixed number.
    return info;
}

} // namespace mk
