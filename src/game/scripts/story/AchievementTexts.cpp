/*
 * Keeps the texts of all achievements in one table, in English and French, and answers questions
 * about them by entry number. The constructor copies each column of the table into a list
 * attribute, and the getters read those lists, not the table. Entries count from 1 but list
 * positions from 0, so each lookup by entry subtracts 1 on its way. The count and link columns
 * hold positions in two further lists, with -1 for none. A lookup that finds nothing gives an
 * empty text or false, never an error, and callers such as the achievement card build on that.
 */
#include "game/scripts/story/AchievementTexts.h"

#include <cmath>

#include "game/scripts/story/StoryHelpers.h"

namespace game::scripts {

namespace {

using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;

// One row of the table. Rows are filled by position, so a field added or moved here has to be
// added or moved in each row. The array length is fixed by ENTRIES: a row too many does not
// compile, while a missing one would leave a last entry with null texts and a count of 0, which
// names the first count text.
struct Entry {
    // The card treats an empty title as no entry at all and stays hidden, so a row needs a title
    // in both languages to be shown.
    const char* titleEN;
    // Accented letters in the French texts are written as ~x and four hex digits, as in
    // d~x00e9c~x00e8s; the rows use this form throughout.
    const char* titleFR;
    // Dates are plain text to be displayed. Nothing here parses or sorts by them, and the rows are
    // not in strict date order, so the order of the rows, not the date, gives an entry its number.
    const char* dateEN;
    const char* dateFR;
    const char* textEN;
    const char* textFR;
    const char* autorEN;
    const char* autorFR;
    // Seven entries have one: 6, 9, 13, 18, 21, 32 and 36 hold 0 to 6 in that order, one for each
    // of the seven count texts.
    int count;  // position in the count lists, -1 for none
    // Five entries have one: 1, 15, 19, 25 and 37 hold 0 to 4. The link list is shared by both
    // languages.
    int link;   // position in the link list, -1 for none
    // Each row holds 0 or 1. Unlike count and link, it is not looked up in one of the lists below.
    int death;
};

// Quotes and sources are the game's own; the sources are kinds of speakers,
// never people.
constexpr Entry kEntries[AchievementTexts::ENTRIES] = {
    {"My apologies to the pangolin", "Mes excuses au pangolin", "19th of March 1986", "19/03/1986",
     "'The pangolin asks for nothing but ants and quiet nights (...) surely we can leave it both'",
     "'Le pangolin ne veut que des fourmis et la paix des nuits (...) laissons-lui donc les deux'",
     "A wildlife column, in a regional weekly (France)", "Une chronique nature, dans un hebdomadaire r~x00e9gional", -1,
     0, 0},
    {"Once upon a time, a pneumonia...", "Il ~x00e9tait une fois, une pneumonie...", "12th of March 2003", "12/03/2003",
     "'An unusual pneumonia is being watched closely; travellers are asked to stay calm and wash their "
     "hands'",
     "'Une pneumonie inhabituelle est suivie de pr~x00e8s~x00a0; les voyageurs sont pri~x00e9s de rester calmes et de "
     "se laver les mains'",
     "", "", -1, -1, 0},
    {"Swine flu", "Grippe A", "1st of July 2009", "01/07/2009",
     "'Vaccines are ordered by the million: better too many than too few'",
     "'Les vaccins sont command~x00e9s par millions~x00a0: mieux vaut trop que pas assez'",
     "A health ministry press officer, at a press briefing (France)",
     "Un attach~x00e9 de presse du minist~x00e8re de la Sant~x00e9, lors d~x2019un point presse", -1, -1, 0},
    {"Piglet flu", "Grippette A", "4th of January 2010", "04/01/2010",
     "'The vaccination centres are open; the queues, so far, are mostly imaginary'",
     "'Les centres de vaccination sont ouverts~x00a0; les files d~x2019attente, pour l~x2019instant, sont surtout "
     "imaginaires'",
     "A local radio bulletin (France)", "Un bulletin de radio locale", -1, -1, 0},
    {"Mask ? Meeh...", "Des masques ? Bof...", "15th of July 2015", "15/07/2015",
     "'The old stock of masks is past its date, and nobody sees the point of replacing it'",
     "'Le vieux stock de masques est p~x00e9rim~x00e9, et personne ne voit l~x2019int~x00e9r~x00eat de le remplacer'",
     "An internal memo of a regional health office, as told by a trade newsletter (France)",
     "Une note interne d~x2019une agence r~x00e9gionale de sant~x00e9, racont~x00e9e par une lettre professionnelle",
     -1, -1, 0},
    {"France is ready - 1/2", "La France est pr~x00eate - 1/2", "18th of February 2020", "18/02/2020",
     "'Our hospitals are ready (...) there is no reason to worry'",
     "'Nos h~x00f4pitaux sont pr~x00eats (...) il n~x2019y a aucune raison de s~x2019inqui~x00e9ter'",
     "A city hall spokesperson, on a morning show (France)", "Un porte-parole de la mairie, dans une matinale", 0, -1,
     0},
    {"Game over COVID - 1/2", "Fin de partie - 1/2", "26th of February 2020", "26/02/2020",
     "'It is only a bad flu; by the spring it will all be behind us'",
     "'Ce n~x2019est qu~x2019une mauvaise grippe~x00a0; au printemps, tout sera derri~x00e8re nous'",
     "A guest expert, in a television debate (France)",
     "Un expert invit~x00e9, lors d~x2019un d~x00e9bat "
     "t~x00e9l~x00e9vis~x00e9",
     -1, -1, 1},
    {"A Beautiful Date - 1/2", "Une date magnifique - 1/2", "19th of February 2020", "19/02/2020",
     "'The risk of the virus reaching our town is practically zero'",
     "'Le risque que le virus atteigne notre ville est pratiquement nul'",
     "A neighbourhood newsletter, on its front page (France)", "Une lettre de quartier, en premi~x00e8re page", -1, -1,
     0},
    {"We will never close !", "On ne fermera jamais !", "6th of March 2020", "06/03/2020",
     "'Our doors stay open: this theatre has survived worse than a cold'",
     "'Nos portes restent ouvertes~x00a0: ce th~x00e9~x00e2tre a surv~x00e9cu ~x00e0 pire qu~x2019un rhume'",
     "The manager of a small theatre, in a neighbourhood newsletter (France)",
     "Le g~x00e9rant d~x2019un petit th~x00e9~x00e2tre, dans une lettre de quartier", 1, -1, 0},
    {"We are closing...", "On ferme...", "12th of March 2020", "12/03/2020",
     "'From Monday, schools, nurseries and universities close until further notice'",
     "'D~x00e8s lundi, ~x00e9coles, cr~x00e8ches et universit~x00e9s ferment jusqu~x2019~x00e0 nouvel ordre'",
     "A regional education office, in a notice to parents (France)", "Un rectorat, dans un avis aux parents", -1, -1,
     1},
    {"(Toilet) Paper please", "Vos papiers (toilette), svp", "14th of March 2020", "14/03/2020",
     "'Two packs of toilet paper per household. Thank you for your understanding'",
     "'Deux paquets de papier toilette par foyer. Merci de votre compr~x00e9hension'",
     "A sign on a supermarket door (France)", "Une affiche sur la porte d~x2019un supermarch~x00e9", -1, -1, 0},
    {"We are closing... even tighter", "On ferme... encore plus", "14th of March 2020", "14/03/2020",
     "'Cafes, restaurants and every shop that is not essential close at midnight tonight'",
     "'Caf~x00e9s, restaurants et commerces non essentiels ferment ce soir ~x00e0 minuit'",
     "A prefecture announcement, on local radio (France)", "Une annonce de la pr~x00e9fecture, ~x00e0 la radio locale",
     -1, -1, 0},
    {"We are closing you up", "On vous enferme", "16th of March 2020", "16/03/2020",
     "'Stay at home. Going out is allowed only with a signed form, and for a good reason'",
     "'Restez chez vous. On ne sort qu~x2019avec une attestation sign~x00e9e, et pour une bonne raison'",
     "A town hall leaflet, in every letterbox (France)", "Un tract de la mairie, dans chaque bo~x00eete aux lettres", 2,
     -1, 0},
    {"French Zelkov", "French Zelkov", "17th of March 2020", "17/03/2020",
     "'Everyone at its window at 8p.m. for a round of applause to hospital crews. Forward to your neighbors'",
     "'Tout le monde ~x00e0 sa fen~x00eatre ~x00e0 20 h pour applaudir le personnel hospitalier. Passe le message "
     "~x00e0 tes voisins'",
     "Various calls, on social networks (France)", "Divers appels, sur les r~x00e9seaux sociaux", -1, -1, 1},
    {"Schedule of a quarantine", "Agenda de quarantaine", "16rh of March 2020", "16/03/2020",
     "'8 a.m. yoga, 9 a.m. bread making, 10 a.m. the cello (...) 11 a.m. giving up'",
     "'8 h yoga, 9 h pain maison, 10 h violoncelle (...) 11 h abandon'",
     "A reader's letter, in a neighbourhood newsletter (France)",
     "Le courrier d~x2019un lecteur, dans une lettre de quartier", -1, 1, 0},
    {"France is ready - 2/2", "La France est pr~x00eate - 2/2", "21st of March 2020", "21/03/2020",
     "'Masks are of no use to the general public; in any case, we have all we need'",
     "'Les masques ne servent ~x00e0 rien au grand public~x00a0; de toute fa~x00e7on, nous avons tout ce qu~x2019il "
     "faut'",
     "A regional health spokesperson, in a press release (France)",
     "Un porte-parole sanitaire r~x00e9gional, dans un communiqu~x00e9", -1, -1, 0},
    {"Tete-a-tete", "En t~x00eate-~x00e0-t~x00eate", "23rd of March 2020", "23/03/2020",
     "'Forty square metres, two adults, one cat and a single table: we no longer speak of space, we speak of "
     "territory'",
     "'Quarante m~x00e8tres carr~x00e9s, deux adultes, un chat et une seule table~x00a0: on ne parle plus "
     "d~x2019espace, on parle de territoire'",
     "A couple interviewed by a student radio (France)", "Un couple interrog~x00e9 par une radio ~x00e9tudiante", -1,
     -1, 0},
    {"Virulent Empire IRL", "Virulent Empire IRL", "24th of March 2020", "24/03/2020",
     "'For years I infected the planet on my phone. Now I just want the planet to win'",
     "'Pendant des ann~x00e9es, j~x2019ai infect~x00e9 la plan~x00e8te sur mon t~x00e9l~x00e9phone. Maintenant, je "
     "veux juste que la plan~x00e8te gagne'",
     "A player's post, on a games forum (France)", "Le message d~x2019un joueur, sur un forum de jeux vid~x00e9o", 3,
     -1, 0},
    {"Stay the fuck at home", "Stay the fuck at home", "26th of March 2020", "26/03/2020",
     "'Please, for the people who look after you: stay at home'",
     "'S~x2019il vous pla~x00eet, pour ceux qui vous soignent~x00a0: restez chez vous'",
     "A nurse's message, shared on social networks (France)",
     "Le message d~x2019une infirmi~x00e8re, partag~x00e9 sur les r~x00e9seaux sociaux", -1, 2, 1},
    {"A good half of us...", "Une bonne moiti~x00e9e...", "2nd of April 2020", "02/04/2020",
     "'A good half of us now work at the kitchen table, and the other half wonder where the table went'",
     "'Une bonne moiti~x00e9 d~x2019entre nous travaille sur la table de la cuisine, et l~x2019autre moiti~x00e9 "
     "cherche la table'",
     "A survey summary, in a business newsletter (France)",
     "Le r~x00e9sum~x00e9 d~x2019un sondage, dans une lettre ~x00e9conomique", -1, -1, 0},
    {"Mass suicide", "Suicide Collectif", "7th of April 2020", "07/04/2020",
     "'Crowds go jogging along the river as if the virus only caught the lazy'",
     "'On court en foule le long du fleuve, comme si le virus n~x2019attrapait que les paresseux'",
     "A police station's post, on social networks (France)",
     "La publication d~x2019un commissariat, sur les r~x00e9seaux sociaux", 4, -1, 0},
    {"Mental load", "Charge mentale", "7th of April 2020", "07/04/2020",
     "'Schooling, cooking, washing, working: in most homes, one person carries the lot'",
     "'L~x2019~x00e9cole, la cuisine, le linge, le travail~x00a0: dans la plupart des foyers, une seule personne "
     "porte tout'",
     "A family association, in its weekly letter (France)", "Une association familiale, dans sa lettre hebdomadaire",
     -1, -1, 0},
    {"DIY mobilisation", "Mobilisation Do-It-Yourself", "7th of April 2020", "07/04/2020",
     "'We sew masks out of old curtains and leave them in the hall for whoever needs one'",
     "'On coud des masques dans de vieux rideaux et on les laisse dans le hall pour qui en a besoin'",
     "A residents' committee, on the notice board of a block of flats (France)",
     "Un comit~x00e9 de locataires, sur le panneau d~x2019affichage d~x2019un immeuble", -1, -1, 0},
    {"Live concert collision", "Collision en concert live", "7th of April 2020", "07/04/2020",
     "'Tonight at 8: balcony concert. Bring pans, spoons, or a trombone if you have one'",
     "'Ce soir ~x00e0 20 h~x00a0: concert aux balcons. Apportez casseroles, cuill~x00e8res, ou un trombone si vous en "
     "avez un'",
     "A note slipped under the doors of a street (France)", "Un mot gliss~x00e9 sous les portes d~x2019une rue", -1, -1,
     0},
    {"The Kind Envelope Club", "Le Club de l~x2019Enveloppe Bienveillante", "10th of April 2020", "10/04/2020",
     "'Write a few lines to someone alone in a care home: they are enough to break a long silence'",
     "'~x00c9crivez ~x00e0 quelqu~x2019un de seul en maison de retraite~x00a0: quelques lignes suffisent ~x00e0 "
     "rompre un long silence'",
     "A letter-writing club, on its web page (France)", "Un club d~x2019~x00e9criture de lettres, sur sa page web", -1,
     3, 1},
    {"Precarious situation", "Pr~x00e9carit~x00e9", "14th of April 2020", "14/04/2020",
     "'The food bank queue now goes round the block, and many faces in it are new'",
     "'La file de la banque alimentaire fait maintenant le tour du p~x00e2t~x00e9 de maisons, et beaucoup de visages "
     "y sont nouveaux'",
     "A food bank volunteer, in a local paper (France)",
     "Un b~x00e9n~x00e9vole d~x2019une banque alimentaire, dans un journal local", -1, -1, 0},
    {"Next door drink", "Apero palier", "23rd of April 2020", "23/04/2020",
     "'Drinks on the landing, each on their own doormat, two metres apart'",
     "'Ap~x00e9ro sur le palier, chacun sur son paillasson, ~x00e0 deux m~x00e8tres'",
     "An invitation pinned up in a stairwell (France)", "Une invitation punais~x00e9e dans une cage d~x2019escalier",
     -1, -1, 0},
    {"It is so simple!", "C'est pourtant simple !", "23rd of April 2020", "23/04/2020",
     "'Reopening is simple: everyone will only have to keep their distance, everywhere, always'",
     "'Rouvrir, c~x2019est simple~x00a0: il suffira que chacun garde ses distances, partout, tout le temps'",
     "A city hall spokesperson, on local television (France)",
     "Un porte-parole de la mairie, ~x00e0 la t~x00e9l~x00e9vision locale", -1, -1, 0},
    {"It is not that simple...", "C'est pas si simple...", "24th of April 2020", "24/04/2020",
     "'One metre between thirty pupils in a room of twenty square metres: we measured, it does not fit'",
     "'Un m~x00e8tre entre trente ~x00e9l~x00e8ves dans une salle de vingt m~x00e8tres carr~x00e9s~x00a0: on a "
     "mesur~x00e9, ~x00e7a ne rentre pas'",
     "A teachers' union, in a note to parents (France)", "Un syndicat d~x2019enseignants, dans une note aux parents",
     -1, -1, 0},
    {"Let's talk of the 'Time after' ?", "Parler du 'temps d~x2019apr~x00e8s' ?", "26th of April 2020", "26/04/2020",
     "'Everyone has a plan for the world after; nobody knows yet what to do next Tuesday'",
     "'Chacun a un plan pour le monde d~x2019apr~x00e8s~x00a0; personne ne sait encore quoi faire mardi prochain'",
     "A columnist of a neighbourhood newsletter (France)", "Un chroniqueur d~x2019une lettre de quartier", -1, -1, 0},
    {"A Beautiful Date - 2/2", "Une date magnifique - 2/2", "30th of April 2020", "30/04/2020",
     "'The eleventh of May is a date, not a promise'", "'Le 11 mai est une date, pas une promesse'",
     "A prefecture spokesperson, at a press briefing (France)",
     "Un porte-parole de la pr~x00e9fecture, lors d~x2019un point presse", -1, -1, 0},
    {"Wardrobe tip", "Conseil vestimentaire", "5th of May 2020", "05/05/2020",
     "'A mask goes with everything, provided it covers the nose'",
     "'Le masque va avec tout, ~x00e0 condition de couvrir le nez'", "A fashion page, in a free weekly (France)",
     "Une page mode, dans un hebdomadaire gratuit", 5, -1, 0},
    {"Game over COVID - 2/2", "Fin de partie - 2/2", "5th of May 2020", "05/05/2020",
     "'The virus is running out of steam; soon it will be a memory'",
     "'Le virus s~x2019essouffle~x00a0; bient~x00f4t, ce sera un souvenir'", "A caller to a radio phone-in (France)",
     "Un auditeur d~x2019une ~x00e9mission de radio", -1, -1, 1},
    {"Health squad", "Brigade sanitaire", "9th of May 2020", "09/05/2020",
     "'Teams will call the contacts of every sick person and ask them to stay at home for two weeks'",
     "'Des ~x00e9quipes appelleront les contacts de chaque malade pour leur demander de rester chez eux deux "
     "semaines'",
     "A regional health office, in a press release (France)",
     "Une agence r~x00e9gionale de sant~x00e9, dans un communiqu~x00e9", -1, -1, 0},
    {"Cops in white coat", "Des flics en blouses blanches", "10th of May 2020", "10/05/2020",
     "'We are carers, not inspectors: we will not knock on doors to see who stays in'",
     "'Nous soignons, nous n~x2019inspectons pas~x00a0: nous ne frapperons pas aux portes pour voir qui reste chez "
     "soi'",
     "A doctors' association, in an open letter (France)", "Une association de m~x00e9decins, dans une lettre ouverte",
     -1, -1, 0},
    {"Living with the virus", "Vivre avec le virus", "11th of May 2020", "11/05/2020",
     "'From tomorrow we go out again, but the virus goes out with us'",
     "'D~x00e8s demain, nous ressortons, mais le virus ressort avec nous'",
     "A town hall leaflet, on the day the lockdown ended (France)",
     "Un tract de la mairie, le jour de la fin du confinement", 6, -1, 0},
    {"The revenge of the Pangolin", "La revanche du pangolin", "18th of September 1985", "18/09/1985",
     "'Leave the forests alone, and they will leave you alone'",
     "'Laissez les for~x00eats en paix, et elles vous laisseront en paix'",
     "The narrator of a nature documentary, on television (France)",
     "Le narrateur d~x2019un documentaire animalier, ~x00e0 la t~x00e9l~x00e9vision", -1, 4, 1},
};

// Addressed by an entry's count number, not by its entry number. A text inserted in the middle
// shifts those after it, and the numbers in the table have to follow.
constexpr const char* kCountEN[] = {
    "1st death in France",
    "10 deaths in France, +4 in 24h",
    "100 deaths in France, +36 in 24h",
    "1,000 deaths in France, +240 in 24h",
    "10,000 deaths in France, +1417 in 24h",
    "25,000 deaths in France, + 306 in 24h",
    "26,642 deaths in France, +263 in 24h...",
};
// The same count number picks from this list and the English one, so both need the same length and
// order. A text missing here would leave French players with the date alone.
constexpr const char* kCountFR[] = {
    "1er d~x00e9c~x00e8s en France",
    "10 d~x00e9c~x00e8s en France, +4 en 24h",
    "100 d~x00e9c~x00e8s en France, +36 en 24h",
    "1 000 d~x00e9c~x00e8s en France, +240 en 24h",
    "10 000 d~x00e9c~x00e8s en France, + 1417 en 24h",
    "25 000 d~x00e9c~x00e8s en France, +306 en 24h",
    "26,642 d~x00e9c~x00e8s en France, +263 en 24h...",
};
// Pages about the achievements' subjects: four videos and the letter club's site.
constexpr const char* kLinks[] = {
    "https://trelvox.example/videos/pangolin-apology", "https://trelvox.example/videos/quarantine-schedule",
    "https://trelvox.example/videos/stay-at-home",     "https://trelvox.example/kind-envelope-club",
    "https://trelvox.example/videos/pangolin-revenge",
};

// Turns one field of the table into a list, with the field chosen by the function passed in. Row
// order is kept, so position 0 is entry 1 and all the columns line up.
template <class F>
ListRef column(F of) {
    // A new list for each call: changing one that was handed out does not reach the table or
    // another script's lists.
    auto list = std::make_shared<ValueList>();
    for (const Entry& e : kEntries) list->push_back(of(e));
    return list;
}

// The length is taken from the array's type, so a text added to the array ends up in the list
// without a count to update.
template <std::size_t N>
ListRef texts(const char* const (&items)[N]) {
    auto list = std::make_shared<ValueList>();
    for (const char* t : items) list->push_back(Value(t));
    return list;
}

// A null list counts as empty. This is what lets at refuse each position for a missing list before
// it is dereferenced.
std::size_t sizeOf(const ListRef& list) { return list ? list->size() : 0; }

// The element of a list at a position counted from 0, by its whole part:
// none when the position lies outside the list.
const Value* at(const ListRef& list, double position) {
    // Written as a negation so that NaN is refused too; a plain test for below 0 would let it
    // through to a conversion that is undefined. In a list of 37, positions 0 to 36 pass, 36.5
    // reads position 36, and 37 and -0.5 are refused.
    if (!(position >= 0) || position >= double(sizeOf(list))) return nullptr;
    // Points into the list itself, so it holds only as long as the list is alive and unchanged.
    // The callers turn it into a text or number at once.
    return &(*list)[std::size_t(position)];
}

// An entry (numbered from 1) of a list.
const Value* entryOf(const ListRef& list, double entry) { return at(list, entry - 1); }

}  // namespace

// Builds the initial list for an attribute, going by the attribute's name. The comparison is
// exact, including case and underscores, and each call builds its list anew.
ListRef AchievementTexts::defaultColumn(const std::string& attribute) {
    if (attribute == "Title_EN") return column([](const Entry& e) { return Value(e.titleEN); });
    if (attribute == "Date_EN") return column([](const Entry& e) { return Value(e.dateEN); });
    if (attribute == "Text_EN") return column([](const Entry& e) { return Value(e.textEN); });
    if (attribute == "Title_FR") return column([](const Entry& e) { return Value(e.titleFR); });
    if (attribute == "Date_FR") return column([](const Entry& e) { return Value(e.dateFR); });
    if (attribute == "Text_FR") return column([](const Entry& e) { return Value(e.textFR); });
    // These lists are shorter than the columns and are reached through the numbers in Count_Index;
    // asking them by entry number would give the wrong text.
    if (attribute == "Count_EN") return texts(kCountEN);
    if (attribute == "Count_FR") return texts(kCountFR);
    // Numbers are stored as values as well, -1 included, so the getters have to test for -1 before
    // they treat one as a position.
    if (attribute == "Count_Index") return column([](const Entry& e) { return Value(e.count); });
    if (attribute == "Death_Index") return column([](const Entry& e) { return Value(e.death); });
    if (attribute == "LinkIndex") return column([](const Entry& e) { return Value(e.link); });
    if (attribute == "LinkText") return texts(kLinks);
    if (attribute == "Autor_EN") return column([](const Entry& e) { return Value(e.autorEN); });
    if (attribute == "Autor_FR") return column([](const Entry& e) { return Value(e.autorFR); });
    // An unknown name gives a null list, which the lookups treat as empty. A misspelt name
    // therefore shows up as missing texts, not as a crash.
    return nullptr;
}

// The lists are ready once the object is built, so no other call has to come before the getters.
// Each script object gets lists of its own.
AchievementTexts::AchievementTexts(trelvox::engine::Actor* actor) : ActorScript(actor) {
    _TitleEN = defaultColumn("Title_EN");
    _DateEN = defaultColumn("Date_EN");
    _TextEN = defaultColumn("Text_EN");
    _TitleFR = defaultColumn("Title_FR");
    _DateFR = defaultColumn("Date_FR");
    _TextFR = defaultColumn("Text_FR");
    _CountEN = defaultColumn("Count_EN");
    _CountFR = defaultColumn("Count_FR");
    // Has to stay in step with the date columns: the date and its count number are read at the
    // same position.
    _CountIndex = defaultColumn("Count_Index");
    _Death_Index = defaultColumn("Death_Index");
    _LinkIndex = defaultColumn("LinkIndex");
    _LinkText = defaultColumn("LinkText");
    _AutorEN = defaultColumn("Autor_EN");
    _AutorFR = defaultColumn("Autor_FR");
}

// The quoted names are the ones defaultColumn understands, such as "Title_EN", while the fields
// are spelt differently. A name changed here no longer matches the one used to build the list.
TRELVOX_SCRIPT_MEMBERS(AchievementTexts, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE_AS(_TitleEN, "Title_EN");
    TRELVOX_ATTRIBUTE_AS(_DateEN, "Date_EN");
    TRELVOX_ATTRIBUTE_AS(_TextEN, "Text_EN");
    TRELVOX_ATTRIBUTE_AS(_TitleFR, "Title_FR");
    TRELVOX_ATTRIBUTE_AS(_DateFR, "Date_FR");
    TRELVOX_ATTRIBUTE_AS(_TextFR, "Text_FR");
    TRELVOX_ATTRIBUTE_AS(_CountEN, "Count_EN");
    TRELVOX_ATTRIBUTE_AS(_CountFR, "Count_FR");
    TRELVOX_ATTRIBUTE_AS(_CountIndex, "Count_Index");
    // Working space shared by several getters, which overwrite it on their way. What it holds
    // after a call is left over from the latest lookup that got that far, so it is no substitute
    // for the returned value.
    TRELVOX_ATTRIBUTE(_TempText);
    TRELVOX_ATTRIBUTE(_tempNumber);
    TRELVOX_ATTRIBUTE(_Death_Index);
    TRELVOX_ATTRIBUTE(_LinkIndex);
    TRELVOX_ATTRIBUTE(_LinkText);
    TRELVOX_ATTRIBUTE_AS(_AutorEN, "Autor_EN");
    TRELVOX_ATTRIBUTE_AS(_AutorFR, "Autor_FR");
    // The card and the banner call these by name, as strings, on their own actor; a method renamed
    // or dropped here has to be changed in those calls as well.
    TRELVOX_METHOD(_customBlock_GetTitle);
    TRELVOX_METHOD(_customBlock_GetText);
    TRELVOX_METHOD(_customBlock_GetAutor);
    TRELVOX_METHOD(_customBlock_GetDate);
    TRELVOX_METHOD(_customBlock_GetDateFR);
    TRELVOX_METHOD(_customBlock_GetDateAndCount);
    TRELVOX_METHOD(_customBlock_GetDateAndCountFromLists);
    TRELVOX_METHOD(_customBlock_GetTextFromList);
    TRELVOX_METHOD(_customBlock_GetDisplayCount);
    TRELVOX_METHOD(_customBlock_GetRedStar);
    TRELVOX_METHOD(_customBlock_GetLink);
}

// The common path of the getters that pick between two lists. Without a language the answer is
// empty; English reads the first list, and any other language reads the second.
std::string AchievementTexts::inLanguage(double entry, const ListRef& english, const ListRef& french) {
    const story::Language l = story::language();
    if (l == story::Language::NO_LANGUAGE) return "";
    // The list is chosen first and the entry looked up after, so entry 6 reads position 5 in
    // either language. An entry of 0, or one past the end, gives null and so an empty text.
    const Value* v = entryOf(l == story::Language::ENGLISH ? english : french, entry);
    return v ? story::textOf(*v) : "";
}

// The card asks this first and refuses to appear when the answer is empty, so it also serves as
// the test for whether an entry exists in the current language.
std::string AchievementTexts::_customBlock_GetTitle(double entry) { return inLanguage(entry, _TitleEN, _TitleFR); }
// The quotation marks are part of the stored text, so whoever displays it adds none.
std::string AchievementTexts::_customBlock_GetText(double entry) { return inLanguage(entry, _TextEN, _TextFR); }
// The card puts this on a line of its own below the quote, in the same text actor.
std::string AchievementTexts::_customBlock_GetAutor(double entry) { return inLanguage(entry, _AutorEN, _AutorFR); }
// The date alone, without the count text that the card's date line may carry.
std::string AchievementTexts::_customBlock_GetDate(double entry) { return inLanguage(entry, _DateEN, _DateFR); }

// Reads the French list whatever the current language is, even when none is set; the other getters
// that choose by language would then answer with an empty text.
std::string AchievementTexts::_customBlock_GetDateFR(double entry) {
    const Value* v = entryOf(_DateFR, entry);
    return v ? story::textOf(*v) : "";
}

// Picks the date and count lists of one language as a pair, so the two halves of the line cannot
// come from different languages. A language other than English and French gives an empty line
// here, without the fallback to French that inLanguage has.
std::string AchievementTexts::_customBlock_GetDateAndCount(double entry) {
    switch (story::language()) {
        case story::Language::ENGLISH:
            // From an entry to a position: the method called counts from 0. Entry 0 becomes -1,
            // finds no date and gives an empty text.
            return _customBlock_GetDateAndCountFromLists(entry - 1, _DateEN, _CountEN);
        case story::Language::FRENCH:
            return _customBlock_GetDateAndCountFromLists(entry - 1, _DateFR, _CountFR);
        default:
            return "";
    }
}

// Joins a date and, where there is one, its count text. For entry 6 in English the position is 5,
// the count number there is 0, and the result is the date followed by " - 1st death in France".
std::string AchievementTexts::_customBlock_GetDateAndCountFromLists(double position, ListRef dates, ListRef counts) {
    const Value* date = at(dates, position);
    // The line is built up in the attribute, and each return below hands out a copy of what it
    // holds by then.
    _TempText = date ? story::textOf(*date) : "";
    // Without a date the count is not looked up, so the line can't begin with the separator.
    if (position < 0 || _TempText.empty()) return _TempText;
    // Comes from the script's own list, not from an argument, so a dates list passed in has to
    // follow the same entry order.
    const Value* count = at(_CountIndex, position);
    if (!count) return _TempText;
    _tempNumber = number(*count);
    // The usual case, as most entries have no count: the date stands alone, as for entry 2.
    if (_tempNumber == -1) return _TempText;
    // A count number that names no count text leaves the date alone.
    if (const Value* text = at(counts, _tempNumber)) _TempText += " - " + story::textOf(*text);
    return _TempText;
}

// Takes a position from 0 and any list, unlike the getters that take an entry from 1: position 5
// reads what entry 6 means elsewhere.
std::string AchievementTexts::_customBlock_GetTextFromList(double position, ListRef list) {
    const Value* v = at(list, position);
    return v ? story::textOf(*v) : "";
}

// Tells whether an entry has a count number; the card picks its "death" or "normal" animation by
// the answer. The number 0 is a real count, so entry 6 gives true and entry 2, with -1, gives
// false.
bool AchievementTexts::_customBlock_GetDisplayCount(double entry) {
    const Value* count = entryOf(_CountIndex, entry);
    if (!count) return false;
    _tempNumber = number(*count);
    // Compares with -1 alone, so a number that names no count text still gives true.
    return _tempNumber != -1;
}

// Asks for a count number of 0 or more. For the table's values, -1 to 6, this agrees with the
// method above; the two would differ for a number below -1.
bool AchievementTexts::_customBlock_GetRedStar(double entry) {
    const Value* count = entryOf(_CountIndex, entry);
    // The null test comes first and guards the read, so an entry outside the list gives false. The
    // shared working number is left as it was.
    return count && number(*count) >= 0;
}

// Goes through two lists: the entry gives a link number, and that number gives the address. Entry
// 15 holds 1 and so gets the second address; entry 2 holds -1 and gets none. The link button hides
// itself when the answer is empty.
std::string AchievementTexts::_customBlock_GetLink(double entry) {
    const Value* link = entryOf(_LinkIndex, entry);
    if (!link) return "";
    _tempNumber = number(*link);
    if (_tempNumber == -1) return "";
    // A link number past the end of the address list finds nothing and ends as an empty text, the
    // same answer as for an entry without a link.
    const Value* address = at(_LinkText, _tempNumber);
    return address ? story::textOf(*address) : "";
}

}  // namespace game::scripts
