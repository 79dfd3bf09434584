/*
 * The list BRX_MLCTRL32_TEXTS is the one source of the text names. Expanded in the class it gives
 * one TmlText* field per name. Expanded again in the constructor, it looks each name up among the
 * components loaded from the text table. A new message therefore needs an X(...) entry here and a
 * line with the same name in the table, or building the module throws. Callers reach a text as
 * MLCtrl32()->mlGata->Text().
 */
#pragma once
// The framework's message texts: one named TmlText per message, all held by the module MLCtrl32.
// Callers take the Text of the text they need, fill its "%s" places with MLFormat and show it.
#include "platform/gui/Classes.h"

#include <initializer_list>

// One message text. "#" in it is a line break when shown, "%s" a place the caller fills; it may carry
// the formatted label's inline markup.
class TmlText : public TComponent {
public:
    // LoadTexts creates each text with the module as owner, so module texts live as long as the
    // module.
    explicit TmlText(TComponent* AOwner) : TComponent(AOwner) {}
    // Returns a reference to the stored string. It stays valid only while this component lives,
    // and it changes if SetText runs again. For the module's texts that is the whole run, because
    // MLCtrl32() keeps the module until the program ends.
    const String& Text() const { return FText; }
    // Stores the text without one trailing CR LF (texts pasted from a multi-line editor end in one).
    void SetText(const String& Value);

private:
    // Holds the value as SetText left it, without the one trailing CR LF it removes. '#' and "%s"
    // are stored raw and are interpreted only when the text is shown or passed to MLFormat.
    String FText;
};

// Every text of the module, in the module's order.
#define BRX_MLCTRL32_TEXTS(X)                                                                                \
    X(mlAtentie)                                                                                             \
    X(mlNuGasescSInGrila)                                                                                    \
    X(mlGata)                                                                                                \
    X(mlEroareInConditie)                                                                                    \
    X(mlEroareInConditiaS)                                                                                   \
    X(mlEroareInConditieSs)                                                                                  \
    X(mlDataEsteEronata)                                                                                     \
    X(mlNuGasescCodulPentruEditares)                                                                         \
    X(mlObiectulAFostModificatScriemModificarileInBazaDeDate)                                                \
    X(mlObiectulAFostModificatRenuntiLaModificarileFacute)                                                   \
    X(mlEroare)                                                                                              \
    X(mlNuPotCreaDirectorulS)                                                                                \
    X(mlNuPotiAfisaModalUnMdichild)                                                                          \
    X(mlStergiInregistrareaCurenta2012sigur)                                                                 \
    X(mlValoareEronata)                                                                                      \
    X(mlNuGasescFisieruls)                                                                                   \
    X(mlFisierulSExistaDejaSalveziNouaVersiune)                                                              \
    X(mlNuPotIncarcaSFormatNecunoscut)                                                                       \
    X(mlAlege)                                                                                               \
    X(mlFirma)                                                                                               \
    X(mlSpreDate)                                                                                            \
    X(mlSpreListe)                                                                                           \
    X(mlLunaLucru)                                                                                           \
    X(mlFeb2002)                                                                                             \
    X(mlAlegeCuloarePentruEtichetautilizatoriActivi)                                                         \
    X(mlNuPotGeneraInregistrareCuDataSss)                                                                    \
    X(mlNuGasescS)                                                                                           \
    X(mlSCoruptss)                                                                                           \
    X(mlAccesInterzis________________________nuAiDreptulLaAceastaOptiune)                                    \
    X(mlSistemDeSecuritate)                                                                                  \
    X(mlToateInregistrarileDisponibilePeServer)                                                              \
    X(mlIntroducetiParola)                                                                                   \
    X(mlConfirmatiParola)                                                                                    \
    X(mlReconfirmatiParola)                                                                                  \
    X(mlAlegeDirectorul)                                                                                     \
    X(mlSalveazaFisierul)                                                                                    \
    X(mlAlegeFisierul)                                                                                       \
    X(mlOLinie)                                                                                              \
    X(mlSLinii)                                                                                              \
    X(mlFiltruS)                                                                                             \
    X(mlInregistrareaCurenta)                                                                                \
    X(mlStergiInregistrareaCurentasigur)                                                                     \
    X(mlInregistrareaNuPoateFiStearsa)                                                                       \
    X(mlVerificareCompleta)                                                                                  \
    X(mlActualizezConstante)                                                                                 \
    X(mlVerificareEsuata)                                                                                    \
    X(mlVerificareEsuataVeziLogS)                                                                            \
    X(mlSalvareDateFirmeDravolisk)                                                                           \
    X(mlSalvareFirma)                                                                                        \
    X(mlVerificareLightStructuriDravolisk)                                                                   \
    X(mlVerificareLight)                                                                                     \
    X(mlVerificareCompletaStructuriDravolisk)                                                                \
    X(mlVerificare)                                                                                          \
    X(mlRefacereIndecsi)                                                                                     \
    X(mlReindexare)                                                                                          \
    X(mlIdentificareSalvare)                                                                                 \
    X(mlEroareLaSalvareInformatiiDespreSalvareS)                                                             \
    X(mlIntroduObservatii)                                                                                   \
    X(mlObservatiiPentruIdentificareaSalvarii)                                                               \
    X(mlProcesezExportDateInBackground)                                                                      \
    X(mlVersiuneCurentaAFirmeiS)                                                                             \
    X(mlGolescRecycleBinPentruFirmeleSelectate)                                                              \
    X(mlChemaOracleNuPoateFiStearsaContinuatiStergereaFirmei)                                                \
    X(mlConfirmare)                                                                                          \
    X(mlTextectrl)                                                                                           \
    X(mlAlegeActiunea)                                                                                       \
    X(mlInregistrat)                                                                                         \
    X(mlSfarsitDeFisier)                                                                                     \
    X(mlInregistrareaIncaNuEsteSalvata)                                                                      \
    X(mlNuPotAfisaFormaDeEditare)                                                                            \
    X(mlDenumirePentruIdentificare)                                                                          \
    X(mlNumeSablon)                                                                                          \
    X(mlAlegiAutomatToateInregistrarile)                                                                     \
    X(mlSuntSInregistrariSigurAiNevoieDeToate)                                                               \
    X(mlIntroducetiSeparator)                                                                                \
    X(mlSeparator)                                                                                           \
    X(mlConfigurareGrila)                                                                                    \
    X(mlContineTextul)                                                                                       \
    X(mlCuValoareaNu)                                                                                        \
    X(mlCuValoareaDa)                                                                                        \
    X(mlIncepeCuTextul)                                                                                      \
    X(mlNuContineTextul)                                                                                     \
    X(mlEgalCu)                                                                                              \
    X(mlInIntervalul)                                                                                        \
    X(mlTerminandCu)                                                                                         \
    X(mlIncepandCu)                                                                                          \
    X(mlDiferitaDe)                                                                                          \
    X(mlEgalaCu)                                                                                             \
    X(mlMaiMicSauEgalCu)                                                                                     \
    X(mlMaiMareSauEgalCu)                                                                                    \
    X(mlDiferitDe)                                                                                           \
    X(mlNuPotiSetaODataCeNuApartineLuniiDeLucru)                                                             \
    X(mlNuStiuSaDeschidFisiereCuExtensieS)                                                                   \
    X(mlEroareLaIncarcareOptiuni)                                                                            \
    X(mlEroareLaSalvareOptiuni)                                                                              \
    X(mlConfigurareColoane)                                                                                  \
    X(mlImportConfigurari)                                                                                   \
    X(mlResetareConfigurari)                                                                                 \
    X(mlNuMaiAfisaAcestMesaj)                                                                                \
    X(mlDataSistemuluiNesincronizataCuServerulDeDate)

// The module of message texts; its texts come from the compiled-in table "texts/MLCtrl32.txt".
class TMLCtrl32 : public TComponent {
public:
    // Names the module "MLCtrl32", reads every line of the table into child texts, then binds each
    // field below by name. It throws EResNotFound when the table resource is missing or a listed
    // name has no text of class TmlText. It throws EReadError, with the line number, on a
    // malformed line.
    explicit TMLCtrl32(TComponent* AOwner);

// One field per list entry, null until the constructor binds it. After a successful construction
// each field points at the module's child TmlText of the same name, and none is left null, because
// a missing name throws instead.
#define BRX_MLCTRL32_FIELD(N) TmlText* N = nullptr;
    // For example, X(mlGata) becomes "TmlText* mlGata = nullptr;" here and "mlGata =
    // TextNamed(this, "mlGata");" in the constructor. Using the same list in both places keeps the
    // fields and the lookups in step, so every field is looked up.
    BRX_MLCTRL32_TEXTS(BRX_MLCTRL32_FIELD)
#undef BRX_MLCTRL32_FIELD
};

// The program's one module of texts, made on first use and kept for the whole run.
TMLCtrl32* MLCtrl32();

// Fills the "%s" places of Text with Args, in order; nothing else in the text is special ("%d", "%1",
// "%%" stay as they are), arguments are not scanned again, and places without an argument stay "%s".
String MLFormat(const String& Text, std::initializer_list<String> Args);
